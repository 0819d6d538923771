# Sounds are synthesized: a click, the buttons' hover and click, the
# dialogs' open and close chimes, a looping four-second theme and the
# garden's music, rain, wind and gate, footsteps, the hall's clock and the
# game panel's clink and sparkle, the hint's chimes, and the hidden-object
# scenes' chimes.
list(APPEND content_commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/data/sounds
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --frequency 1200 --duration 0.06 --volume 0.6
            --output ${staged}/data/sounds/click.wav
    # The buttons' own sounds: a soft tick when the mouse comes over one
    # ("button_select") and a two-note click when it is clicked
    # ("button_click").
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --frequency 1568 --duration 0.035 --volume 0.2
            --output ${staged}/data/sounds/button_select.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.45 --jingle "E5:0.03,A5:0.06"
            --output ${staged}/data/sounds/button_click.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --channels 2 --volume 0.4
            --jingle "C4:0.5,E4:0.5,G4:0.5,C5:0.5,A3:0.5,C4:0.5,E4:0.5,G4:0.5"
            --output ${staged}/data/sounds/quenwick_gameplay_theme2_final.ogg
    # The standard dialogs open with a rising chime and close with a falling one.
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.35 --jingle "G5:0.07,D6:0.12"
            --output ${staged}/data/sounds/window.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.35 --jingle "D6:0.07,G5:0.12"
            --output ${staged}/data/sounds/close_window.wav
    # The garden at night: its music, a slow loop of broken chords in A minor
    # softened by a low-pass; the rain, softened noise that loops; gusts of
    # wind, a low rush that swells and dies away; and the rusted gate's creak.
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --channels 2 --volume 0.3 --lowpass 1500
            --jingle "A3:0.6,C4:0.6,E4:0.6,A4:0.6,F3:0.6,A3:0.6,C4:0.6,F4:0.6,G3:0.6,B3:0.6,D4:0.6,G4:0.6,E3:0.6,G#3:0.6,B3:0.6,E4:0.6"
            --output ${staged}/data/sounds/garden_night.ogg
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --duration 4 --volume 0.22 --lowpass 2500
            --output ${staged}/data/sounds/garden_rain.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --duration 3 --volume 0.4 --lowpass 250
            --fade 1.2 --output ${staged}/data/sounds/garden_wind.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape square --volume 0.2 --lowpass 1200 --fade 0.03
            --jingle "D#3:0.12,E3:0.18,C3:0.3" --output ${staged}/data/sounds/garden_gate.wav
    # Footsteps when a door leads to another location: four soft steps, duller
    # on the boards indoors than on the gravel outdoors. The hall's clock
    # ticks and tocks while the hall is shown.
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.5 --lowpass 600 --fade 0.02
            --jingle "C3:0.1,-:0.25,C3:0.1,-:0.25,C3:0.1,-:0.25,C3:0.1"
            --output ${staged}/data/sounds/footsteps_indoors.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.45 --lowpass 2200 --fade 0.02
            --jingle "C3:0.1,-:0.25,C3:0.1,-:0.25,C3:0.1,-:0.25,C3:0.1"
            --output ${staged}/data/sounds/footsteps_outdoors.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape square --volume 0.12 --lowpass 3000
            --jingle "A5:0.02,-:0.98,E5:0.02,-:0.98" --output ${staged}/data/sounds/hall_clock.wav
    # The game panel: the lock pin's brassy clink ("coin02") and the
    # sparkle of inventory items put together ("combine").
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.35 --jingle "E6:0.04,B6:0.09"
            --output ${staged}/data/sounds/coin02.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.3
            --jingle "C6:0.06,E6:0.06,G6:0.06,C7:0.06,E7:0.16" --output ${staged}/data/sounds/combine.wav
    # The hint button: a soft rising chime when a hint shows ("hint") and a
    # bright two-note bell when the hint is ready again ("hint_ready").
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.3 --jingle "G5:0.07,D6:0.07,G6:0.2"
            --output ${staged}/data/sounds/hint.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.3 --jingle "A6:0.06,E7:0.18"
            --output ${staged}/data/sounds/hint_ready.wav
    # The hidden-object scenes: a list opening ("i_spy_begin") and closing
    # complete ("i_spy_finish"), the panel changing to and from the list
    # ("panel_change"), a thing found ("i_spy_find", a bright two-note
    # chime), its picture setting off for the list ("ispy_item_fly2", a soft
    # rising swish) and a line struck out ("i_spy_strike_out").
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.35 --jingle "C5:0.08,G5:0.08,C6:0.18"
            --output ${staged}/data/sounds/i_spy_begin.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.35
            --jingle "G5:0.1,C6:0.1,E6:0.1,G6:0.1,C7:0.35" --output ${staged}/data/sounds/i_spy_finish.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.25 --jingle "A4:0.05,E5:0.09"
            --output ${staged}/data/sounds/panel_change.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.4 --jingle "E6:0.05,A6:0.12"
            --output ${staged}/data/sounds/i_spy_find.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.25 --lowpass 3000 --fade 0.15
            --duration 0.35 --output ${staged}/data/sounds/ispy_item_fly2.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.3 --jingle "D6:0.04,A5:0.1"
            --output ${staged}/data/sounds/i_spy_strike_out.wav
    # The click puzzles: a metal part set down or turned ("metal_put", a dull
    # clank) and a plastic button pressed ("plastic_put", a short tick).
    COMMAND $<TARGET_FILE:tone_generator> --shape square --volume 0.25 --lowpass 900 --fade 0.05
            --jingle "G2:0.05,D2:0.12" --output ${staged}/data/sounds/metal_put.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.35 --jingle "C6:0.02,G5:0.04"
            --output ${staged}/data/sounds/plastic_put.wav
    # A ring or dial turning a step ("mg_rotate", a short rising grind).
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.3 --lowpass 1400 --fade 0.05
            --duration 0.25 --output ${staged}/data/sounds/mg_rotate.wav
    # A metal clip slid along a groove ("metal_take", a bright scrape).
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.25 --lowpass 4000 --fade 0.08
            --duration 0.2 --output ${staged}/data/sounds/metal_take.wav
    # A bakelite knob clicked round a notch ("take_cloth2", a soft double tick).
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.3 --lowpass 2500 --jingle "A4:0.02,-:0.03,E4:0.03"
            --output ${staged}/data/sounds/take_cloth2.wav)
list(APPEND content_depends tone_generator)
# The main menu: the sea that murmurs under its music ("main_menu_track_idle",
# low noise that loops), the chord that starts the story ("start_game") and
# the page turn of its closing ("journal_page").
list(APPEND content_commands
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --duration 4 --volume 0.12 --lowpass 400
            --output ${staged}/data/sounds/main_menu_track_idle.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.4 --jingle "C5:0.08,E5:0.08,G5:0.08,C6:0.25"
            --output ${staged}/data/sounds/start_game.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.2 --lowpass 2500 --fade 0.1
            --duration 0.25 --output ${staged}/data/sounds/journal_page.wav)
# The mini-games. The bells on chains: a chain rattling one step ("chain", short bursts of
# brassy noise) and a bell struck ("bell_1", a bright tone with its octave
# that dies away).
list(APPEND content_commands
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.3 --lowpass 3500 --fade 0.02
            --jingle "C4:0.04,-:0.03,C4:0.04,-:0.03,C4:0.05" --output ${staged}/data/sounds/chain.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.4 --fade 0.25
            --jingle "E6:0.6" --output ${staged}/data/sounds/bell_1.wav
    # The matching cards won: a rising arpeggio that ends on a long chord tone.
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.35
            --jingle "C5:0.09,E5:0.09,G5:0.09,C6:0.09,E6:0.09,G6:0.4" --output ${staged}/data/sounds/vx_l2_2_minigame_win.wav
    # The tube slider: the carriage's zip ("zipper", a short rising burst of
    # soft noise) and a tube lifted or set down ("mg_tube", a glassy clink).
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.25 --lowpass 4000 --fade 0.05
            --duration 0.25 --output ${staged}/data/sounds/zipper.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.35 --jingle "B6:0.03,F#7:0.12"
            --output ${staged}/data/sounds/mg_tube.wav
    # The blazon finished: a short fanfare of fourths and fifths.
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.35
            --jingle "G4:0.12,C5:0.12,G5:0.12,-:0.05,C6:0.45" --output ${staged}/data/sounds/l10_4_minigame_blazon_win.wav
    # A domino tile turned a quarter ("kosit", a short scrape of soft noise).
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.2 --lowpass 1800 --fade 0.03
            --duration 0.12 --output ${staged}/data/sounds/kosit.wav
    # A goal of the box search found ("box_found", a little rising chime).
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.35 --fade 0.1
            --jingle "A5:0.06,E6:0.06,A6:0.25" --output ${staged}/data/sounds/box_found.wav
    # The colouring's brush dipped into a pencil ("brush_flip", a soft flick of noise).
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.2 --lowpass 3000 --fade 0.02
            --duration 0.08 --output ${staged}/data/sounds/brush_flip.wav
    # The torn paper: a fragment snapping home ("paper03", a crisp pat), turned ("paper01", a
    # soft rustle) and picked up ("l1_1_paper_pick_1" to "_3", three short rustles), and the
    # drawing whole ("l1_1_puzzle_end", a gentle rising phrase).
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.3 --lowpass 5000 --fade 0.02
            --duration 0.07 --output ${staged}/data/sounds/paper03.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.2 --lowpass 2500 --fade 0.05
            --duration 0.18 --output ${staged}/data/sounds/paper01.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.2 --lowpass 3500 --fade 0.03
            --duration 0.1 --output ${staged}/data/sounds/l1_1_paper_pick_1.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.2 --lowpass 3000 --fade 0.03
            --duration 0.13 --output ${staged}/data/sounds/l1_1_paper_pick_2.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.2 --lowpass 4200 --fade 0.03
            --duration 0.09 --output ${staged}/data/sounds/l1_1_paper_pick_3.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.3 --fade 0.2
            --jingle "C5:0.15,E5:0.15,G5:0.15,C6:0.5" --output ${staged}/data/sounds/l1_1_puzzle_end.wav)
# The select-and-swap mini-games. The ballerinas: the music box starting
# ("l2_2_balerine_start", a tinkling phrase) and the dance won
# ("l2_2_balerine_end", the phrase resolved up to the tonic).
list(APPEND content_commands
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.3 --fade 0.1
            --jingle "E6:0.12,G6:0.12,B6:0.12,G6:0.12,E6:0.3" --output ${staged}/data/sounds/l2_2_balerine_start.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.35
            --jingle "E6:0.1,G6:0.1,B6:0.1,E7:0.1,D7:0.1,E7:0.45" --output ${staged}/data/sounds/l2_2_balerine_end.wav
    # The birds and cats: a cat padding off ("murr", a low purring rumble), a
    # bird taking wing ("flap3", three soft bursts of air), the two sides
    # hissing ("cat_hissing", a harsh breath of noise) and the exchange won
    # ("show_score", a bright fanfare).
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.3 --lowpass 300 --fade 0.08
            --jingle "C2:0.12,-:0.03,C2:0.12,-:0.03,C2:0.15" --output ${staged}/data/sounds/murr.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.3 --lowpass 2000 --fade 0.02
            --jingle "C4:0.05,-:0.05,C4:0.05,-:0.05,C4:0.05" --output ${staged}/data/sounds/flap3.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.35 --lowpass 6000 --fade 0.15
            --duration 0.6 --output ${staged}/data/sounds/cat_hissing.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.35
            --jingle "G5:0.1,C6:0.1,E6:0.1,G6:0.1,E6:0.1,G6:0.4" --output ${staged}/data/sounds/show_score.wav
    # The rotary phone: the clear button ("lock_closed", a short clack), the
    # wheel wound ("l4_1_phone_recoil", a ratchet's ticks), the wheel running
    # back ("l4_1_phone_rotation", a soft whirr), the wheel home after a digit
    # ("l4_1_phone_recoil_stop", a click) and the call put through
    # ("l4_1_phone_end", a ring tone).
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.3 --lowpass 3000 --fade 0.02
            --duration 0.08 --output ${staged}/data/sounds/lock_closed.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.2 --lowpass 5000 --fade 0.01
            --jingle "C5:0.02,-:0.04,C5:0.02,-:0.04,C5:0.02,-:0.04" --output ${staged}/data/sounds/l4_1_phone_recoil.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.2 --lowpass 1200 --fade 0.1
            --duration 0.8 --output ${staged}/data/sounds/l4_1_phone_rotation.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.3 --lowpass 4000 --fade 0.01
            --duration 0.05 --output ${staged}/data/sounds/l4_1_phone_recoil_stop.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.3
            --jingle "A5:0.4,-:0.2,A5:0.4" --output ${staged}/data/sounds/l4_1_phone_end.wav
    # The gate rings opened ("l3_1_gate_end", a low stone rumble under a
    # rising horn call).
    COMMAND $<TARGET_FILE:tone_generator> --shape square --volume 0.25 --lowpass 1500
            --jingle "C4:0.15,G4:0.15,C5:0.15,E5:0.15,G5:0.5" --output ${staged}/data/sounds/l3_1_gate_end.wav
    # The evolution figures in order ("l4_4_mi_evolution", a slow climb up
    # the scale that ends on a long bright tone).
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.35
            --jingle "C5:0.12,D5:0.12,E5:0.12,G5:0.12,A5:0.12,C6:0.5" --output ${staged}/data/sounds/l4_4_mi_evolution.wav
    # The pirates' rope cut ("rope_cut2", a snap of noise).
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.4 --lowpass 3000 --fade 0.05
            --duration 0.2 --output ${staged}/data/sounds/rope_cut2.wav)
# The carry puzzles of the gallery's wing: the wire puzzle's pick of a
# cable end ("take_plastic2", a dry tick), its spark when a pair matches
# ("electro", a buzzing rise) and its snap when they do not ("shot2", a
# short burst of noise); the welding burner's hiss ("l8_3_gas_burner",
# bright noise that loops).
list(APPEND content_commands
    COMMAND $<TARGET_FILE:tone_generator> --shape square --volume 0.25 --lowpass 2500 --fade 0.01
            --jingle "G5:0.03,C5:0.04" --output ${staged}/data/sounds/take_plastic2.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape square --volume 0.2 --lowpass 4000
            --jingle "C4:0.05,G4:0.05,C5:0.05,G5:0.05,C6:0.12" --output ${staged}/data/sounds/electro.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.45 --lowpass 1800 --fade 0.08
            --duration 0.18 --output ${staged}/data/sounds/shot2.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.18 --lowpass 5000
            --duration 2 --output ${staged}/data/sounds/l8_3_gas_burner.wav
    # The eraser rubbing the business card ("lastik"): a soft scrub.
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.25 --lowpass 900 --fade 0.05
            --duration 0.4 --output ${staged}/data/sounds/lastik.wav
    # The animal map: a figure set down on the chart plays the click
    # puzzles' "plastic_put"; the tray's wooden rattle ("take_wood").
    COMMAND $<TARGET_FILE:tone_generator> --shape square --volume 0.18 --lowpass 900 --fade 0.02
            --jingle "D3:0.03,-:0.03,F3:0.03,-:0.03,D3:0.04" --output ${staged}/data/sounds/take_wood.wav
    # The gnomes: a hat put on ("cloth", a soft thump) and two pieces swapped
    # ("shur-shur", a rustle); a piece picked plays "take_cloth2" (above).
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.3 --lowpass 600 --fade 0.05
            --duration 0.15 --output ${staged}/data/sounds/cloth.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.25 --lowpass 2000 --fade 0.04
            --jingle "C3:0.12,-:0.05,C3:0.12" --output ${staged}/data/sounds/shur-shur.wav
    # The chessboard: a chessman picked up ("wood_take", a light knock) and
    # set down or put back ("box_closed", a deeper one).
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.35 --lowpass 2000 --fade 0.02
            --jingle "E4:0.05" --output ${staged}/data/sounds/wood_take.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.4 --lowpass 1200 --fade 0.03
            --jingle "A3:0.04,D3:0.07" --output ${staged}/data/sounds/box_closed.wav)
# The piano's notes, one a key, named as the sheet names them: c1 is the
# middle C (C4, 261.63 Hz) up to c2 (C5), equal-tempered from A4 = 440 Hz;
# each sounds a little under a second and dies away.
foreach(key_and_pitch c1:C4 d1:D4 e1:E4 f1:F4 g1:G4 a1:A4 b1:B4 c2:C5)
    string(REPLACE ":" ";" key_and_pitch "${key_and_pitch}")
    list(GET key_and_pitch 0 key)
    list(GET key_and_pitch 1 pitch)
    list(APPEND content_commands
        COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.45 --lowpass 3000 --fade 0.08
                --jingle "${pitch}:0.9" --output ${staged}/data/sounds/${key}.wav)
endforeach()
list(APPEND content_commands
    # The puppet's cloth rustling as a piece goes on or comes off.
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.3 --lowpass 1800 --fade 0.05
            --jingle "C3:0.12,-:0.04,C3:0.16" --output ${staged}/data/sounds/puppet_cloth.wav
    # The wall painting: the chalk taken from its box or put back
    # ("insert_plastic") and three scratches of chalk on plaster
    # ("pen_write_1" to "pen_write_3").
    COMMAND $<TARGET_FILE:tone_generator> --shape square --volume 0.2 --lowpass 1600 --fade 0.01
            --jingle "G4:0.03,C4:0.05" --output ${staged}/data/sounds/insert_plastic.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.3 --lowpass 5000 --fade 0.03
            --jingle "C3:0.18" --output ${staged}/data/sounds/pen_write_1.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.3 --lowpass 4200 --fade 0.03
            --jingle "C3:0.1,-:0.04,C3:0.12" --output ${staged}/data/sounds/pen_write_2.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.3 --lowpass 6000 --fade 0.03
            --jingle "C3:0.24" --output ${staged}/data/sounds/pen_write_3.wav)
# The toy car maze: a switch set ("switch", a short tick), the motor's hum
# ("motor_loop", looped), the crash ("auto_crash", a thud of noise), the car
# shown at the start again ("motor_start", a rising purr); the finish
# reached plays "show_score", made for the birds and cats above.
list(APPEND content_commands
    COMMAND $<TARGET_FILE:tone_generator> --shape square --volume 0.2 --lowpass 3000 --fade 0.01
            --jingle "A5:0.03" --output ${staged}/data/sounds/switch.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape square --volume 0.12 --lowpass 500
            --frequency 82 --duration 1.0 --output ${staged}/data/sounds/motor_loop.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.4 --lowpass 900 --fade 0.2
            --duration 0.45 --output ${staged}/data/sounds/auto_crash.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape square --volume 0.15 --lowpass 800
            --jingle "E2:0.08,A2:0.08,E3:0.12" --output ${staged}/data/sounds/motor_start.wav
    # A morphing object found: a bright rising arpeggio.
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.4 --fade 0.02
            --jingle "C6:0.07,E6:0.07,G6:0.07,C7:0.2" --output ${staged}/data/sounds/new_location.wav)
# The horse race: the lever pulled ("connect", a metal clack) and the
# hooves of a horse crossing a cell ("horses_sole", a short patter).
list(APPEND content_commands
    COMMAND $<TARGET_FILE:tone_generator> --shape square --volume 0.25 --lowpass 2000 --fade 0.02
            --jingle "E4:0.03,B3:0.06" --output ${staged}/data/sounds/connect.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape square --volume 0.2 --lowpass 400 --fade 0.01
            --jingle "G2:0.05,C2:0.05,G2:0.05,C2:0.05" --output ${staged}/data/sounds/horses_sole.wav)
# The coloured balls: the machine solved ("l5_3_mg_balls", a rising
# chime); a ball taken from the free slot plays "click".
list(APPEND content_commands
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.35
            --jingle "C5:0.08,E5:0.08,G5:0.08,C6:0.08,G5:0.08,C6:0.4" --output ${staged}/data/sounds/l5_3_mg_balls.wav)
# The house walk: the fisherman's step ("step", looped while he walks) and
# each character leaving with its own thing ("gulp", "flute3", "monkey",
# "blow", "bat") or growing angry without it ("minigame_pirate",
# "minigame_snake", "minigame_monkey", "minigame_butcher", "minigame_bat").
list(APPEND content_commands
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.2 --lowpass 500 --fade 0.02
            --duration 0.25 --output ${staged}/data/sounds/step.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.35 --lowpass 900
            --jingle "C3:0.08,G2:0.12" --output ${staged}/data/sounds/gulp.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.3
            --jingle "E5:0.15,G5:0.15,A5:0.15,G5:0.3" --output ${staged}/data/sounds/flute3.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape square --volume 0.2 --lowpass 2500
            --jingle "A5:0.06,E5:0.06,A5:0.06,E5:0.1" --output ${staged}/data/sounds/monkey.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.3 --lowpass 1500 --fade 0.2
            --duration 0.5 --output ${staged}/data/sounds/blow.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.25
            --jingle "B6:0.04,G6:0.04,B6:0.04,G6:0.04" --output ${staged}/data/sounds/bat.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape square --volume 0.25 --lowpass 700
            --jingle "D3:0.12,A2:0.25" --output ${staged}/data/sounds/minigame_pirate.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape noise --rate 22050 --volume 0.3 --lowpass 4000 --fade 0.1
            --duration 0.6 --output ${staged}/data/sounds/minigame_snake.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape square --volume 0.2 --lowpass 3000
            --jingle "C6:0.05,F6:0.05,C6:0.05,F6:0.05,C6:0.05" --output ${staged}/data/sounds/minigame_monkey.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape square --volume 0.25 --lowpass 500
            --jingle "G2:0.15,D2:0.3" --output ${staged}/data/sounds/minigame_butcher.wav
    COMMAND $<TARGET_FILE:tone_generator> --shape sine --volume 0.25
            --jingle "C7:0.03,E7:0.03,C7:0.03,E7:0.03,C7:0.03" --output ${staged}/data/sounds/minigame_bat.wav)
