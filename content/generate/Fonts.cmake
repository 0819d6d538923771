# Fonts are baked from DejaVu at build time into data/fonts/: each font is a
# resource list "<name>.resource" declaring the font and its glyph pages
# "<name>_page<N>.png". The code point ranges are in art/fonts/.
set(dejavu_folder /usr/share/fonts/truetype/dejavu)
file(STRINGS ${art}/fonts/default.ranges default_font_ranges REGEX "^[^#]")
file(STRINGS ${art}/fonts/title.ranges title_font_ranges REGEX "^[^#]")
list(JOIN default_font_ranges "," default_font_ranges)
list(JOIN title_font_ranges "," title_font_ranges)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${art}/fonts/default.ranges ${art}/fonts/title.ranges)
list(APPEND content_commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/data/fonts
    COMMAND $<TARGET_FILE:font_baker> --font ${dejavu_folder}/DejaVuSans.ttf --size 18
            --ranges "${default_font_ranges}" --name default --page-size 256 --output ${staged}/data/fonts
    COMMAND $<TARGET_FILE:font_baker> --font ${dejavu_folder}/DejaVuSerif-Bold.ttf --size 32
            --ranges "${title_font_ranges}" --name title --page-size 512 --output ${staged}/data/fonts
    # The hidden-object list's lines: "ispy" (DejaVu Serif, 17 px) for the
    # things to find, "ispy_active" (DejaVu Serif Bold Italic) for lines of
    # things that are used where they lie; the title's code points.
    COMMAND $<TARGET_FILE:font_baker> --font ${dejavu_folder}/DejaVuSerif.ttf --size 17
            --ranges "${title_font_ranges}" --name ispy --page-size 256 --output ${staged}/data/fonts
    COMMAND $<TARGET_FILE:font_baker> --font ${dejavu_folder}/DejaVuSerif-BoldItalic.ttf --size 17
            --ranges "${title_font_ranges}" --name ispy_active --page-size 256 --output ${staged}/data/fonts)
list(APPEND content_depends font_baker ${dejavu_folder}/DejaVuSans.ttf ${dejavu_folder}/DejaVuSerif-Bold.ttf
     ${dejavu_folder}/DejaVuSerif.ttf ${dejavu_folder}/DejaVuSerif-BoldItalic.ttf)
