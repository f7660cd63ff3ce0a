#!/bin/bash
# On a desktop whose platform theme loads a toolkit of its own (GNOME's loads
# GTK 3), pelmoru keeps its own look and leaves the theme out, unless the
# user chooses it with QT_QPA_PLATFORMTHEME or -platformtheme.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init desktop_theme "$@"

[ -n "$(find /usr/lib -path '*/qt6/plugins/platformthemes/libqgtk3.so' -print -quit 2>/dev/null)" ] ||
    e2e_skip "needs Qt's GTK 3 platform theme (Debian: qt6-gtk-platformtheme)"
command -v import >/dev/null && command -v compare >/dev/null || e2e_skip "needs imagemagick"

work=$E2E_TMP/work
mkdir -p "$work"
program=$PELMORU

# The desktop, the user's choice and what follows: whether GTK 3 is loaded,
# and whether the window looks as it does with no desktop at all.
#   name | environment | arguments | GTK 3 loaded | looks as without a desktop
cases=(
    "no desktop||||reference"
    "GNOME desktop|XDG_CURRENT_DESKTOP=GNOME|||same"
    "GNOME desktop, QT_QPA_PLATFORMTHEME=gtk3|XDG_CURRENT_DESKTOP=GNOME QT_QPA_PLATFORMTHEME=gtk3||yes|"
    "GNOME desktop, -platformtheme gtk3|XDG_CURRENT_DESKTOP=GNOME|-platformtheme gtk3|yes|"
)

gtk_loaded() { grep -q '/libgtk-3\.so' "/proc/$PELMORU_PID/maps"; }
gtk_not_loaded() { ! gtk_loaded; }

for row in "${cases[@]}"; do
    IFS='|' read -r name environment arguments gtk look <<<"$row"
    write_settings "$work" nomal 200 300 "DATA END"
    # shellcheck disable=SC2086 # the words of the row are meant to split
    {
        printf '#!/bin/bash\nexec /usr/bin/env -u QT_QPA_PLATFORMTHEME -u XDG_CURRENT_DESKTOP'
        printf ' %q' $environment "$program" $arguments
        printf '\n'
    } >"$E2E_TMP/pelmoru-case"
    chmod +x "$E2E_TMP/pelmoru-case"
    PELMORU=$E2E_TMP/pelmoru-case
    start_pelmoru "$work"
    sleep 1
    if [ "$gtk" = yes ]; then
        check "$name: the desktop's theme, GTK 3 with it, is loaded" gtk_loaded
    else
        check "$name: GTK 3 is not loaded" gtk_not_loaded
    fi
    picture=$E2E_TMP/window-${name//[^a-zA-Z0-9]/_}.png
    import -window "$WIN" "$picture"
    case $look in
    reference) reference=$picture ;;
    same)
        differing=$(compare -metric AE "$reference" "$picture" null: 2>&1)
        if [ "$differing" = 0 ]; then
            pass "$name: the window looks as it does without a desktop"
        else
            fail "$name: the window looks as it does without a desktop ($differing pixels differ)"
        fi
        ;;
    esac
    close_pelmoru
    check_exit "$name: pelmoru closes"
done

e2e_finish
