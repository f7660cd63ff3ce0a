#!/bin/bash
# manpage.sh PAGE BUILD_DIR: the page formats without warnings, names every
# option, and is installed into man1 with the desktop file that starts
# pelmoru with the names given to it.
page=$1 build=$2
command -v man >/dev/null || { echo "SKIP: needs man (Debian: man-db groff-base)"; exit 77; }
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man --warnings reports: $warnings"

text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
for word in --user-table --exe --clip --dos --hold --help --version pelmoru.dat pelmoru.conf everyName colorScheme XDG_RUNTIME_DIR \
    XDG_CONFIG_HOME XDG_CURRENT_DESKTOP DBUS_SESSION_BUS_ADDRESS LANGUAGE LC_ALL LC_MESSAGES LANG DISPLAY \
    xdg-open xdg-terminal-exec "EXIT STATUS" ENVIRONMENT; do
    grep -qF -- "$word" <<<"$text" || fail "the page does not mention $word"
done

# The page's date is the release's, as the package's changelog gives it.
source=${page%/packaging/*}
released=$(sed -n '1,/^ -- /s/^ -- .*>  //p' "$source/packaging/changelog" | head -n1)
if [ -n "$released" ]; then
    [ "$(sed -n 's/^\.TH [^ ]* [^ ]* \([0-9-]*\) .*/\1/p' "$page")" = "$(date -u -d "$released" +%F)" ] ||
        fail "the page's date is not the release's ($released)"
else
    fail "no release date in packaging/changelog"
fi

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
if cmake --install "$build" --prefix "$prefix" >/dev/null; then
    [ -f "$prefix/share/man/man1/pelmoru.1.gz" ] || fail "cmake --install puts no share/man/man1/pelmoru.1.gz"
    grep -qx 'Exec=pelmoru --user-table %F' "$prefix/share/applications/io.github.pelmoru.Pelmoru.desktop" ||
        fail "the installed desktop file does not start pelmoru on the user's table with the files (Exec=pelmoru --user-table %F)"
else
    fail "cmake --install"
fi
[ "$fails" -eq 0 ] && echo "man_page: all checks passed"
[ "$fails" -eq 0 ]
