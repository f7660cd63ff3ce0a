#!/usr/bin/env bash
# Every text shown to the user has its English: lupdate is run over the
# sources into a copy of translations/pelmoru_en.ts, and the copy must hold
# no unfinished, empty, vanished or obsolete translation. Texts written into
# the sources without tr() are caught as well.
#
# Usage: tests/translations.sh LUPDATE SOURCE_DIR
set -euo pipefail
lupdate=$1
cd "$2"
work=$(mktemp -d /tmp/pelmoru-translations.XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0

cp translations/pelmoru_en.ts "$work/pelmoru_en.ts"
if ! "$lupdate" -silent -I . -locations none settings actions ui app -ts "$work/pelmoru_en.ts" >"$work/lupdate.log" 2>&1; then
    cat "$work/lupdate.log"
    echo "FAIL: lupdate failed"
    exit 1
fi
# lupdate says nothing else with -silent, except about calls it cannot read.
if [ -s "$work/lupdate.log" ]; then
    cat "$work/lupdate.log"
    echo "FAIL: lupdate could not read every text"
    status=1
fi

missing=$(awk '
    function inner(line, tag) { sub(".*<" tag ">", "", line); sub("</" tag ">.*", "", line); return line }
    /<name>/ { context = inner($0, "name") }
    /<message/ { source = ""; comment = "" }
    /<source>/ { source = inner($0, "source") }
    /<comment>/ { comment = " (" inner($0, "comment") ")" }
    /<translation/ {
        what = ""
        if (match($0, /type="[a-z]*"/)) what = substr($0, RSTART + 6, RLENGTH - 7)
        else if ($0 ~ /<translation><\/translation>|<translation\/>/) what = "empty"
        if (what != "") printf "  %s: %s%s [%s]\n", context, source, comment, what
    }' "$work/pelmoru_en.ts" | sed 's/&apos;/'\''/g; s/&quot;/"/g; s/&lt;/</g; s/&gt;/>/g; s/&amp;/\&/g')
if [ -n "$missing" ]; then
    echo "FAIL: texts without a finished English translation (or no longer in the sources):"
    printf '%s\n' "$missing"
    echo "Run scripts/translations, then write the English into translations/pelmoru_en.ts."
    status=1
fi

# Japanese written straight into a string, never seen by lupdate. Font
# family names are names, not texts.
untranslated=$(grep -rnP --include='*.cpp' --include='*.h' \
    '(QStringLiteral|QString::fromUtf8|QLatin1String|QString)\(\s*u?"[^"]*[^\x00-\x7F]' \
    settings actions ui app | grep -v '^ui/appfont\.cpp:' || true)
if [ -n "$untranslated" ]; then
    echo "FAIL: texts outside tr(), which no translation reaches:"
    printf '  %s\n' "$untranslated"
    status=1
fi

[ "$status" -eq 0 ] && echo "every text has its English translation"
exit "$status"
