# Un bus de session D-Bus privé pour les tests (et ce qu'il faut y lancer).
# À sourcer ; définit demarrer_environnement_de_test et arreter_environnement_de_test.

demarrer_environnement_de_test() {
  export XDG_RUNTIME_DIR=$(mktemp -d /tmp/quorel-tests-XXXXXX)
  chmod 700 "$XDG_RUNTIME_DIR"
  eval "$(dbus-launch --sh-syntax)"
  export QUOREL_BUS_DE_TEST=1
  _preparer_agenda
  _demarrer_trousseau
  _demarrer_ecran
}

# Les services de calendriers du bureau, démarrés à la demande par ce bus,
# gardent leurs sources et leurs calendriers dans le dossier privé des tests.
_preparer_agenda() {
  local d="$XDG_RUNTIME_DIR/agenda"
  mkdir -p "$d/config" "$d/data" "$d/cache"
  dbus-update-activation-environment XDG_CONFIG_HOME="$d/config" XDG_DATA_HOME="$d/data" \
    XDG_CACHE_HOME="$d/cache" GIO_USE_VFS=local >/dev/null 2>&1 || true
}

# Un service de secrets sans écran, au mot de passe vide, dans ce bus ; ses
# trousseaux restent dans le dossier privé des tests. Son absence n'empêche
# pas les tests : ceux qui en ont besoin se passent alors.
_demarrer_trousseau() {
  QUOREL_TROUSSEAU_PID=
  command -v gnome-keyring-daemon >/dev/null 2>&1 || return 0
  mkdir -p "$XDG_RUNTIME_DIR/trousseau"
  chmod 700 "$XDG_RUNTIME_DIR/trousseau"
  printf '\n' | XDG_DATA_HOME="$XDG_RUNTIME_DIR/trousseau" \
    gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
  QUOREL_TROUSSEAU_PID=$!
  local i
  for i in $(seq 50); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true' && return 0
    kill -0 "$QUOREL_TROUSSEAU_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "environnement de test : le service de secrets n'a pas démarré" >&2
}

# Un écran X virtuel (Xvfb) avec un gestionnaire de fenêtres (openbox), pour
# les tests qui lancent le vrai programme ; son numéro est donné par
# QUOREL_ECRAN_DE_TEST, pas par DISPLAY : les autres tests restent hors écran.
# Le bus d'accessibilité se lance de lui-même sur le bus de session. Sans
# Xvfb, rien : ces tests se passent.
# L'écran ne se remet pas à zéro quand son dernier client le quitte : la carte
# du clavier posée ici reste.
_demarrer_ecran() {
  QUOREL_XVFB_PID= QUOREL_OPENBOX_PID= QUOREL_ECRAN_DE_TEST=
  command -v Xvfb >/dev/null 2>&1 || return 0
  local sortie="$XDG_RUNTIME_DIR/ecran"
  Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp -noreset 3>"$sortie" >/dev/null 2>&1 &
  QUOREL_XVFB_PID=$!
  local i
  for i in $(seq 100); do
    [ -s "$sortie" ] && break
    kill -0 "$QUOREL_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -s "$sortie" ]; then
    echo "environnement de test : Xvfb n'a pas démarré" >&2
    return 0
  fi
  export QUOREL_ECRAN_DE_TEST=":$(head -n1 "$sortie")"
  _poser_les_touches_accentuees
  if command -v openbox >/dev/null 2>&1; then
    # Une configuration vide mais bien formée : ni raccourcis ni menus de
    # l'utilisateur, et pas de boîte d'erreur d'analyse sur l'écran des tests.
    local reglages="$XDG_RUNTIME_DIR/openbox.xml"
    printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' \
      '<openbox_config xmlns="http://openbox.org/3.4/rc"></openbox_config>' >"$reglages"
    DISPLAY=$QUOREL_ECRAN_DE_TEST openbox --config-file "$reglages" >/dev/null 2>&1 &
    QUOREL_OPENBOX_PID=$!
  fi
}

# Les lettres accentuées du français, chacune sur une touche libre de la
# carte de l'écran de test (minuscule, puis majuscule avec Maj) : xdotool les
# tape alors par ces touches. Pour un caractère absent de la carte, il prête
# une touche de réserve le temps de la frappe et la rend aussitôt, et Qt, qui
# relit la carte après, perd le caractère une fois sur deux.
_poser_les_touches_accentuees() {
  command -v xmodmap >/dev/null 2>&1 || return 0
  local -a libres paires
  libres=($(DISPLAY=$QUOREL_ECRAN_DE_TEST xmodmap -pke 2>/dev/null | awk 'NF == 3 && $2 > 8 { print $2 }'))
  paires=("agrave Agrave" "acircumflex Acircumflex" "ccedilla Ccedilla" "eacute Eacute" "egrave Egrave"
    "ecircumflex Ecircumflex" "ediaeresis Ediaeresis" "icircumflex Icircumflex" "idiaeresis Idiaeresis"
    "ocircumflex Ocircumflex" "ugrave Ugrave" "ucircumflex Ucircumflex" "udiaeresis Udiaeresis" "oe OE"
    "guillemotleft guillemotright" "rightsinglequotemark ellipsis")
  # Deux touches restent libres pour ce que xdotool prête encore.
  local i carte=
  for i in "${!paires[@]}"; do
    [ $((i + 2)) -lt ${#libres[@]} ] || break
    carte+="keycode ${libres[$i]} = ${paires[$i]}"$'\n'
  done
  [ -z "$carte" ] || printf '%s' "$carte" | DISPLAY=$QUOREL_ECRAN_DE_TEST xmodmap - 2>/dev/null || true
}

arreter_environnement_de_test() {
  [ -n "${QUOREL_OPENBOX_PID:-}" ] && kill "$QUOREL_OPENBOX_PID" 2>/dev/null || true
  [ -n "${QUOREL_XVFB_PID:-}" ] && kill "$QUOREL_XVFB_PID" 2>/dev/null || true
  [ -n "${QUOREL_TROUSSEAU_PID:-}" ] && kill "$QUOREL_TROUSSEAU_PID" 2>/dev/null || true
  [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
  [ -n "${XDG_RUNTIME_DIR:-}" ] && rm -rf "$XDG_RUNTIME_DIR" || true
}
