# Un serveur de son privé pour les tests : PipeWire et WirePlumber dans le
# dossier d'exécution et le bus de session de l'environnement de test (à
# démarrer d'abord), sans carte son ni session de bureau, avec une sortie nulle
# comme sortie par défaut et un micro virtuel. Rien du son de la machine n'est
# touché. À sourcer ; définit demarrer_son_de_test et arreter_son_de_test.
#
# Le micro virtuel est une boucle : ce qu'on joue vers la sortie
# « quorel-test-vers-micro » ressort par la source « quorel-test-micro ».

demarrer_son_de_test() {
  if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    echo "son de test : démarrer_environnement_de_test d'abord" >&2
    return 1
  fi
  local dossier="$XDG_RUNTIME_DIR/son"
  mkdir -p -m 700 "$dossier/config/pipewire/pipewire.conf.d" "$dossier/wireplumber/main.lua.d" \
    "$dossier/wireplumber/policy.lua.d" "$dossier/etat"

  cat >"$dossier/config/pipewire/pipewire.conf.d/quorel-test.conf" <<'FIN'
context.properties = {
    default.clock.rate = 48000
    default.clock.allowed-rates = [ 48000 ]
    default.clock.quantum = 1024
    default.clock.min-quantum = 1024
    default.clock.max-quantum = 1024
    vm.overrides = { default.clock.min-quantum = 1024 }
}
context.objects = [
    { factory = adapter
        args = {
            factory.name = support.null-audio-sink
            node.name = "quorel-test-sortie"
            node.description = "Sortie nulle de test"
            media.class = "Audio/Sink"
            audio.position = [ FL FR ]
            node.driver = true
            priority.session = 2000
            priority.driver = 30000
        }
    }
]
context.modules = [
    { name = libpipewire-module-loopback
        args = {
            node.description = "Micro virtuel de test"
            audio.position = [ MONO ]
            capture.props = {
                node.name = "quorel-test-vers-micro"
                media.class = "Audio/Sink"
                priority.session = 100
            }
            playback.props = {
                node.name = "quorel-test-micro"
                node.description = "Micro virtuel de test"
                media.class = "Audio/Source"
                priority.session = 2000
            }
        }
    }
]
FIN

  # WirePlumber sans ALSA, Bluetooth, caméras ni logind : l'accès, les
  # métadonnées, les appareils par défaut et la politique de liaison.
  local wp=/usr/share/wireplumber
  sed -e '/bluetooth.lua/d' "$wp/wireplumber.conf" >"$dossier/wireplumber/wireplumber.conf"
  cp "$wp/main.conf" "$wp/policy.conf" "$dossier/wireplumber/" 2>/dev/null || true
  local f
  for f in 00-functions.lua 20-default-access.lua 50-default-access-config.lua; do
    ln -sf "$wp/main.lua.d/$f" "$dossier/wireplumber/main.lua.d/$f"
  done
  cat >"$dossier/wireplumber/main.lua.d/90-enable-all.lua" <<'FIN'
load_module("metadata")
default_access.enable()
load_module("default-nodes", { ["use-persistent-storage"] = false })
FIN
  for f in 00-functions.lua 10-default-policy.lua 50-endpoints-config.lua 90-enable-all.lua; do
    ln -sf "$wp/policy.lua.d/$f" "$dossier/wireplumber/policy.lua.d/$f"
  done

  export PIPEWIRE_RUNTIME_DIR="$XDG_RUNTIME_DIR"
  unset PIPEWIRE_REMOTE
  XDG_CONFIG_HOME="$dossier/config" XDG_STATE_HOME="$dossier/etat" \
    pipewire >"$dossier/pipewire.log" 2>&1 &
  QUOREL_PID_PIPEWIRE=$!
  local i
  for i in $(seq 1 100); do
    [ -S "$PIPEWIRE_RUNTIME_DIR/pipewire-0" ] && break
    sleep 0.1
  done
  if [ ! -S "$PIPEWIRE_RUNTIME_DIR/pipewire-0" ]; then
    echo "son de test : PipeWire ne démarre pas" >&2
    cat "$dossier/pipewire.log" >&2
    return 1
  fi
  WIREPLUMBER_CONFIG_DIR="$dossier/wireplumber" XDG_STATE_HOME="$dossier/etat" \
    wireplumber >"$dossier/wireplumber.log" 2>&1 &
  QUOREL_PID_WIREPLUMBER=$!
  # Prêt quand WirePlumber a publié la sortie par défaut.
  for i in $(seq 1 100); do
    pw-metadata -n default 0 default.audio.sink 2>/dev/null | grep -q quorel-test-sortie && break
    sleep 0.1
  done
  if ! pw-metadata -n default 0 default.audio.sink 2>/dev/null | grep -q quorel-test-sortie; then
    echo "son de test : WirePlumber ne publie pas la sortie par défaut" >&2
    cat "$dossier/wireplumber.log" >&2
    return 1
  fi
  export QUOREL_SON_DE_TEST=1
}

arreter_son_de_test() {
  [ -n "${QUOREL_PID_WIREPLUMBER:-}" ] && kill "$QUOREL_PID_WIREPLUMBER" 2>/dev/null || true
  [ -n "${QUOREL_PID_PIPEWIRE:-}" ] && kill "$QUOREL_PID_PIPEWIRE" 2>/dev/null || true
  [ -n "${QUOREL_PID_WIREPLUMBER:-}" ] && wait "$QUOREL_PID_WIREPLUMBER" 2>/dev/null || true
  [ -n "${QUOREL_PID_PIPEWIRE:-}" ] && wait "$QUOREL_PID_PIPEWIRE" 2>/dev/null || true
  QUOREL_PID_WIREPLUMBER=
  QUOREL_PID_PIPEWIRE=
}
