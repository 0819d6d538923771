#!/usr/bin/env bash
# Holds the layer order: every #include of every source and header file under core/, engine/,
# platform/, game/, tools/, tests/ and bench/ is checked against the rows of
# cmake/LayerOrder.txt (which folders a folder may include, which outside headers it may
# include), and the calls kept to core are looked for in the code with comments and
# string literals removed. Prints "file:line: problem" for each finding.
#
# Usage: scripts/check_layers.sh [--table FILE] [ROOT]
#   ROOT defaults to the repository; FILE to ROOT's cmake/LayerOrder.txt.
# Exit status: 0 all files follow the table, 1 findings, 2 a bad table or usage.
# Needs only bash, find and a POSIX awk, so CI installs nothing for it.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
table=""
while [ $# -gt 0 ]; do
    case "$1" in
        --table) table="${2:?--table needs a file}"; shift 2 ;;
        -h|--help) sed -n '2,11p' "${BASH_SOURCE[0]}"; exit 0 ;;
        -*) echo "check_layers: unknown option $1" >&2; exit 2 ;;
        *) root="$(cd "$1" && pwd)"; shift ;;
    esac
done
[ -n "$table" ] || table="$root/cmake/LayerOrder.txt"
if [ ! -f "$table" ]; then
    echo "check_layers: no table at $table" >&2
    exit 2
fi
table="$(cd "$(dirname "$table")" && pwd)/$(basename "$table")"

cd "$root"
dirs=()
for dir in core engine platform game tools tests bench; do
    [ -d "$dir" ] && dirs+=("$dir")
done
files=()
if [ ${#dirs[@]} -gt 0 ]; then
    while IFS= read -r file; do
        files+=("$file")
    done < <(find "${dirs[@]}" -type f \( -name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.c' \
                 -o -name '*.cc' -o -name '*.cpp' -o -name '*.cxx' -o -name '*.inl' \) | LC_ALL=C sort)
fi

read -r -d '' program <<'AWK' || true
function fail_table(message) {
    printf "%s:%d: %s\n", TABLE_NAME, FNR, message > "/dev/stderr"
    bad_table = 1
    exit 2
}

# The table. Rows keep their folder, their allowed entries and outside groups.
function read_table_line(    n, f, i, rest, bar) {
    if ($0 ~ /^[ \t]*(#|$)/)
        return
    n = split($0, f, /[ \t]+/)
    if (f[1] == "") { for (i = 1; i < n; ++i) f[i] = f[i + 1]; --n }
    if (f[1] == "outside" && n >= 3) {
        rest = $0
        sub(/^[ \t]*outside[ \t]+[^ \t]+[ \t]+/, "", rest)
        groups[f[2]] = rest
        return
    }
    if (f[1] == "call" && n >= 4) {
        rest = $0
        sub(/^[ \t]*call[ \t]+[^ \t]+[ \t]+[^ \t]+[ \t]+/, "", rest)
        ++calls
        call_name[calls] = f[2]
        call_allowed[calls] = "," f[3] ","
        call_regex[calls] = rest
        return
    }
    if (f[1] == "layer" && n >= 3) {
        if (f[2] in row_index)
            fail_table("second row for " f[2])
        ++rows
        row_index[f[2]] = rows
        row_folder[rows] = f[2]
        row_may[rows] = " "
        row_outside[rows] = " "
        bar = 0
        for (i = 3; i <= n; ++i) {
            if (f[i] == "|") { bar = 1; continue }
            if (bar) {
                if (!(f[i] in groups))
                    fail_table("unknown outside group " f[i] " (declare it with an \"outside\" line above)")
                row_outside[rows] = row_outside[rows] f[i] " "
            } else if (f[i] != "-") {
                row_may[rows] = row_may[rows] f[i] " "
            }
        }
        return
    }
    fail_table("cannot read this line")
}

# The row a path belongs to: the longest row folder that leads it; 0 when none does.
function row_of(path,    r, best, best_length) {
    best = 0
    best_length = 0
    for (r = 1; r <= rows; ++r)
        if (index(path, row_folder[r] "/") == 1 && length(row_folder[r]) > best_length) {
            best = r
            best_length = length(row_folder[r])
        }
    return best
}

# A readable name for the folder an include reaches.
function folder_of(path,    r, n, parts) {
    r = row_of(path)
    if (r)
        return row_folder[r]
    n = split(path, parts, "/")
    return n > 2 ? parts[1] "/" parts[2] : parts[1]
}

function may_include(r, path,    n, entries, i, e) {
    if (index(path, row_folder[r] "/") == 1)
        return 1
    n = split(row_may[r], entries, " ")
    for (i = 1; i <= n; ++i) {
        e = entries[i]
        if (e == "*")
            return 1
        if (e ~ /\/\*$/) {
            if (index(path, substr(e, 1, length(e) - 1)) == 1)
                return 1
        } else if (index(path, e "/") == 1) {
            return 1
        }
    }
    return 0
}

function may_call(c, path,    n, folders, i) {
    n = split(call_allowed[c], folders, ",")
    for (i = 1; i <= n; ++i)
        if (folders[i] != "" && index(path, folders[i] "/") == 1)
            return 1
    return 0
}

function report(message) {
    printf "%s:%d: %s\n", FILENAME, FNR, message
    ++problems
    if (!(FILENAME in noted)) { noted[FILENAME] = 1; ++bad_files }
}

function check_include(path, quoted,    shown, top, group) {
    shown = quoted ? "\"" path "\"" : "<" path ">"
    top = path
    sub(/\/.*/, "", top)
    if (path ~ /\// && top ~ /^(core|engine|platform|game|tools|tests|bench)$/) {
        if (!may_include(current, path))
            report("includes " shown ": " row_folder[current] " may not include " folder_of(path) \
                   " (layer order in " TABLE_NAME ")")
        return
    }
    for (group in groups)
        if (path ~ groups[group] && index(row_outside[current], " " group " ") == 0)
            report("includes " shown ": " group " headers are kept to the folders whose row names \"" \
                   group "\", and " row_folder[current] " is not one (" TABLE_NAME ")")
}

# The line's code without comments and string or character literals; a block comment or raw
# string left open carries over to the next line.
function code_of(line,    out, token, closing, at) {
    out = ""
    while (line != "") {
        if (in_comment) {
            at = index(line, "*/")
            if (at == 0) return out
            line = substr(line, at + 2)
            in_comment = 0
            out = out " "
            continue
        }
        if (raw_end != "") {
            at = index(line, raw_end)
            if (at == 0) return out
            line = substr(line, at + length(raw_end))
            raw_end = ""
            out = out "\"\""
            continue
        }
        if (!match(line, /R"[^ ()\\]*\(|"|'|\/\/|\/\*/)) {
            out = out line
            break
        }
        out = out substr(line, 1, RSTART - 1)
        token = substr(line, RSTART, RLENGTH)
        line = substr(line, RSTART + RLENGTH)
        if (token == "//")
            break
        if (token == "/*") {
            in_comment = 1
            continue
        }
        if (token ~ /^R/) {
            raw_end = ")" substr(token, 3, length(token) - 3) "\""
            continue
        }
        closing = token == "\"" ? "^([^\"\\\\]|\\\\.)*\"" : "^([^'\\\\]|\\\\.)*'"
        if (!match(line, closing))
            return out
        line = substr(line, RLENGTH + 1)
        out = out token token
    }
    return out
}

BEGIN { problems = 0; bad_files = 0; files = 0; rows = 0; calls = 0 }

FILENAME == TABLE { read_table_line(); next }

FNR == 1 {
    ++files
    in_comment = 0
    raw_end = ""
    current = row_of(FILENAME)
    if (!current) {
        report("no row for this file's folder in " TABLE_NAME " (add the folder's row first)")
        nextfile_pending = FILENAME
    } else {
        nextfile_pending = ""
    }
}

FILENAME == nextfile_pending { next }

{
    starts_in_code = !in_comment && raw_end == ""
    code = code_of($0)
    if (starts_in_code && match($0, /^[ \t]*#[ \t]*include[ \t]*["<][^">]+[">]/)) {
        spec = substr($0, RSTART, RLENGTH)
        quoted = spec ~ /"/
        sub(/^[ \t]*#[ \t]*include[ \t]*["<]/, "", spec)
        sub(/[">]$/, "", spec)
        check_include(spec, quoted)
    }
    for (c = 1; c <= calls; ++c)
        if (code ~ call_regex[c] && !may_call(c, FILENAME))
            report("calls " call_name[c] ": only " substr(call_allowed[c], 2, length(call_allowed[c]) - 2) \
                   " may (" TABLE_NAME ")")
}

END {
    if (bad_table)
        exit 2
    if (problems) {
        printf "layer check: %d problem(s) in %d of %d files; the rows are in %s\n", problems, bad_files, files, TABLE_NAME
        exit 1
    }
    printf "layer check: %d files follow %s\n", files, TABLE_NAME
}
AWK

if [ ${#files[@]} -eq 0 ]; then
    echo "check_layers: no source files under $root" >&2
    exit 2
fi
table_name="${table#"$root"/}"
awk -v TABLE="$table" -v TABLE_NAME="$table_name" "$program" "$table" "${files[@]}"
