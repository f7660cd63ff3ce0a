#!/bin/bash
# The Debian package as a user gets it: cpack builds it from the build tree;
# its control fields carry the libraries' packages and the recommended
# programs; lintian finds no error in it; its desktop file and AppStream
# metainfo pass their validators; and the pelmoru it holds, unpacked with
# dpkg -x, shows its window under Xvfb when started from a new folder and
# writes pelmoru.dat there when SIGTERM ends it.
# It carries the licence: the copyright file names the MIT licence in
# Debian's machine-readable form, and so does the metainfo.
# Called as: package.sh CPACK BUILD_DIR DRAGSOURCE
. "${BASH_SOURCE[0]%/*}/../e2e/e2e-lib.sh"
cpack=$1 build_dir=$2

missing=()
for tool in dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli lintian; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
[ ${#missing[@]} -eq 0 ] || {
    e2e_log "SKIP: package: needs ${missing[*]} (Debian: dpkg-dev desktop-file-utils appstream lintian)"
    exit 77
}

# The X server first, for a temporary folder of this run; the package is
# built and unpacked there.
e2e_init package "$build_dir/app/pelmoru" "$3"

if ! "$cpack" --config "$build_dir/CPackConfig.cmake" -B "$E2E_TMP/out" >"$E2E_TMP/cpack.log" 2>&1; then
    cat "$E2E_TMP/cpack.log"
    fail "cpack builds the package"
    e2e_finish
fi
deb=$(find "$E2E_TMP/out" -maxdepth 1 -name 'pelmoru_*.deb' | head -n1)
check "cpack builds pelmoru_VERSION_ARCH.deb" test -s "$deb"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6dbus6 libc6; do
    check "Depends names $library (from the libraries pelmoru links)" grep -q "$library" <<<"$depends"
done
# shellcheck disable=SC2317 # called through check
ascii_maintainer() { LC_ALL=C grep -q '^[ -~]*$' <<<"$(dpkg-deb -f "$deb" Maintainer)"; }
check "the Maintainer field is plain ASCII" ascii_maintainer
check "Recommends the programs pelmoru starts" \
    test "$(dpkg-deb -f "$deb" Recommends)" = "xdg-utils, x11-apps, xterm | x-terminal-emulator, libglib2.0-bin"

# lintian says "E:" for each error; warnings pass.
lintian --tag-display-limit 0 "$deb" >"$E2E_TMP/lintian.log" 2>&1
if grep -q '^E:' "$E2E_TMP/lintian.log"; then
    fail "lintian finds no error in the package"
    sed 's/^/      /' "$E2E_TMP/lintian.log"
else
    pass "lintian finds no error in the package"
fi

root=$E2E_TMP/root
dpkg -x "$deb" "$root"
desktop=$root/usr/share/applications/io.github.pelmoru.Pelmoru.desktop
metainfo=$root/usr/share/metainfo/io.github.pelmoru.Pelmoru.metainfo.xml
check "the desktop file passes desktop-file-validate" desktop-file-validate "$desktop"
check "the metainfo passes appstreamcli validate" appstreamcli validate --no-net "$metainfo"
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
check "the metainfo launches the package's desktop file" test -f "$root/usr/share/applications/$launchable"
check "a menu start uses the user's own table, not the home folder" \
    grep -qx 'Exec=pelmoru --user-table %F' "$desktop"
copyright=$root/usr/share/doc/pelmoru/copyright
check "the copyright file is machine-readable" \
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright"
check "the copyright file gives the MIT (Expat) licence to every file" \
    sh -c "grep -qx 'Files: \\*' '$copyright' && grep -qx 'Copyright: 2026 The pelmoru developers' '$copyright' \
        && grep -qx 'License: Expat' '$copyright' && grep -q 'Permission is hereby granted, free of charge' '$copyright'"
check "the copyright file reserves no rights" sh -c "! grep -qi 'all rights are reserved' '$copyright'"
check "the metainfo names the MIT licence" grep -q '<project_license>MIT</project_license>' "$metainfo"
check "the icon the desktop file names is in the package" \
    test -f "$root/usr/share/icons/hicolor/48x48/apps/$(sed -n 's/^Icon=//p' "$desktop").png"
svg=$root/usr/share/icons/hicolor/scalable/apps/$(sed -n 's/^Icon=//p' "$desktop").svg
check "so is its scalable icon" test -f "$svg"
if command -v rsvg-convert >/dev/null; then
    check "the scalable icon draws at 256 pixels" rsvg-convert -w 256 -h 256 "$svg" -o "$E2E_TMP/icon.png"
fi
# What a software centre shows: screenshots at least 620 pixels wide, each
# given with its size.
# shellcheck disable=SC2317 # called through check
screenshots_sized() {
    local count
    count=$(grep -c '<image[^>]* width="[0-9]*" height="[0-9]*"' "$metainfo")
    [ "$count" -ge 1 ] && [ "$count" = "$(grep -c '<image' "$metainfo")" ] &&
        ! grep -o '<image[^>]* width="[0-9]*"' "$metainfo" | grep -q 'width="\([0-9]\|[0-9][0-9]\|[0-5][0-9][0-9]\|6[01][0-9]\)"'
}
check "the metainfo's screenshots are given with sizes of 620 pixels wide or more" screenshots_sized

# The unpacked program, from a folder that has never seen pelmoru.
PELMORU=$root/usr/bin/pelmoru
check "the package holds the program" test -x "$PELMORU"
work="$E2E_TMP/a new folder"
mkdir "$work"
start_pelmoru "$work"
pass "the unpacked pelmoru shows its window"
# A dialog of the unpacked program opens.
help_showing() { xdotool search --all --onlyvisible --pid "$PELMORU_PID" --name '^pelmoru HELP$' >/dev/null 2>&1; }
help_gone() { ! help_showing; }
press F1
check "F1 shows the help" wait_until 10 help_showing
xdotool key Escape
wait_until 5 help_gone
kill -TERM "$PELMORU_PID"
wait_pelmoru_exit
check_exit "it ends with status 0 at SIGTERM"
check "it writes pelmoru.dat in the folder it was started from" test -s "$work/pelmoru.dat"
e2e_finish
