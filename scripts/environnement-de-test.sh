# Un bus de session D-Bus privé pour les tests (et ce qu'il faut y lancer).
# À sourcer ; définit demarrer_environnement_de_test et arreter_environnement_de_test.

demarrer_environnement_de_test() {
  export XDG_RUNTIME_DIR=$(mktemp -d /tmp/quorel-tests-XXXXXX)
  chmod 700 "$XDG_RUNTIME_DIR"
  eval "$(dbus-launch --sh-syntax)"
  export QUOREL_BUS_DE_TEST=1
}

arreter_environnement_de_test() {
  [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
  [ -n "${XDG_RUNTIME_DIR:-}" ] && rm -rf "$XDG_RUNTIME_DIR" || true
}
