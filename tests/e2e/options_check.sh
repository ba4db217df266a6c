#!/bin/sh
# Options that are wrong or cannot be carried out: each run must end with its exit status and,
# where one is given, its message on standard error. Runs in the data folder; writes only into the
# scratch folder given.
#   options_check.sh VELMORA SCRATCH
velmora=$1
scratch=$2
frames=3
. "$(dirname "$0")/scratch.sh"
headless="--headless --no-intro --config $scratch/settings.ini --script $scratch/frames.vscript"
passed=0
failed=0

# check STATUS MESSAGE OPTION...: MESSAGE empty means any (or no) text.
check() {
    want=$1
    text=$2
    shift 2
    "$velmora" "$@" > "$scratch/out.txt" 2> "$scratch/err.txt"
    got=$?
    if [ "$got" -ne "$want" ]; then
        echo "FAIL: velmora $*: status $got, not $want"
        cat "$scratch/err.txt"
        failed=$((failed + 1))
    elif [ -n "$text" ] && ! grep -qF -- "$text" "$scratch/err.txt"; then
        echo "FAIL: velmora $*: no \"$text\" on standard error:"
        cat "$scratch/err.txt"
        failed=$((failed + 1))
    else
        passed=$((passed + 1))
    fi
}

# An empty folder name would put the pictures into the root of the file system.
check 2 "--shots needs a folder, not an empty name" $headless --shots ""
check 2 "--report needs a file, not an empty name" --simulate 0 --years 1 --report ""
# 536870912 s is 2^32 * 125 ms: counted in 32 bits it would leave no time at all.
check 0 "" $headless --timeout 536870912
check 2 "--campaign: scenario 0 has no King with id 99" $headless --campaign 0 99
# A report that cannot be written fails the run, though the summary went to standard output.
check 1 "cannot write the report /dev/full" --simulate 0 --years 1 --report /dev/full
# A FIFO as the settings file would block the start for ever; it is refused and left as it is.
mkfifo "$scratch/fifo.ini"
check 1 "fifo.ini is not a regular file" $headless --config "$scratch/fifo.ini"
[ -p "$scratch/fifo.ini" ] || { echo "FAIL: the FIFO was replaced"; failed=$((failed + 1)); }

# The language: a code other than zh or en is refused; a scripted run that names none stays
# Chinese whatever the desktop's language and leaves the settings without one; --lang is kept.
check 2 "--lang takes zh or en" $headless --lang fr
check 2 "--lang needs zh or en" $headless --lang
rm -f "$scratch/settings.ini"
LANG=en_US.UTF-8 check 0 "" $headless
if grep -q '^Language *=' "$scratch/settings.ini" 2>/dev/null; then
  echo "FAIL: a scripted run without --lang wrote a language"
  failed=$((failed + 1))
fi
check 0 "" $headless --lang en
# English finds its texts, names and fonts in the data tree: nothing to report.
if grep -q "texts\|English font" "$scratch/err.txt"; then
  echo "FAIL: the English start reported:"
  cat "$scratch/err.txt"
  failed=$((failed + 1))
fi
grep -q '^Language *= *en' "$scratch/settings.ini" ||
  { echo "FAIL: --lang en was not kept in the settings"; failed=$((failed + 1)); }

echo "options: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
