#!/usr/bin/env bash
# Installe les paquets Debian 12 dont le projet a besoin. Idempotent : ne
# touche à rien quand tout est déjà là.
set -euo pipefail

paquets=(
  # construction
  build-essential cmake ninja-build ccache pkg-config
  # l'éditeur de liens de LLVM, plus rapide que ld.bfd (cmake/Quorel.cmake)
  lld
  # tests et mesures (python3 : la vérification par clang, scripts/verifier-clang.py)
  libgtest-dev libgmock-dev libbenchmark-dev python3
  # la référence des mesures du retrait de l'écho (bench_echo)
  libwebrtc-audio-processing-dev
  # fuzz (scripts/fuzz.sh)
  clang-14 libclang-rt-14-dev
  # Qt et coroutines
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-tools-dev
  # les boîtes de Qt en français, et celles de fichiers par le portail du bureau
  qt6-translations-l10n qt6-xdgdesktopportal-platformtheme
  qt6-webengine-dev qt6-webengine-dev-tools libqt6webenginecore6-bin qt6-webchannel-dev
  qcoro-qt6-dev
  # l'aperçu des fichiers joints : les PDF (Qt PDF) et les images WebP
  qt6-pdf-dev qt6-image-formats-plugins
  # le lecteur de l'académie (Qt Multimedia et son moteur FFmpeg), la vidéo
  # des essais faite par ffmpeg, le serveur PulseAudio sur le PipeWire des essais
  qt6-multimedia-dev ffmpeg pipewire-pulse
  # l'export et l'impression relus dans les essais (pdftotext, pdfinfo, pdftoppm)
  poppler-utils
  # JSON, HTTP de la doublure, secrets, texte
  nlohmann-json3-dev libsimdjson-dev libcpp-httplib-dev libssl-dev libsecret-1-dev libsqlite3-dev
  libicu-dev libcmark-gfm-dev libcmark-gfm-extensions-dev
  # son
  libpipewire-0.3-dev libflac-dev libfftw3-dev libsoxr-dev libglib2.0-dev
  pipewire pipewire-bin wireplumber
  # repère et parole des mesures de l’écrivain audio
  flac
  # transcription sur l'appareil : le moteur et son modèle anglais, la voix
  # des tests, l'outil de référence des mesures
  libpocketsphinx-dev pocketsphinx-en-us espeak-ng pocketsphinx
  # bureau
  libatspi2.0-dev libdbus-1-dev libecal2.0-dev evolution-data-server dbus dbus-x11 xdg-utils
  # raccourci global (saisie X11 de la touche)
  libxcb1-dev libxcb-keysyms1-dev
  # interface : images vectorielles et emoji en couleur
  fonts-noto-color-emoji
  # la table des émojis de la palette, engendrée à la construction
  unicode-data
  # fenêtres sans écran et trousseau pour les tests ; gestionnaire de fenêtres
  # et bus d'accessibilité des tests du vrai programme ; curl, son navigateur de remplacement
  xvfb xauth gnome-keyring xdotool openbox at-spi2-core curl
  # états des fenêtres relus par les tests des encarts (xprop)
  x11-utils
  # lettres accentuées posées sur des touches libres de l'écran de test (xmodmap)
  x11-xserver-utils
  # un compositeur qui ombre les fenêtres, pour les feuilles translucides des tests
  picom
  # presse-papiers X relu depuis un autre processus par les tests
  xclip
  # l'installation et le paquet vérifiés (scripts/verifier-installation.sh) :
  # entrée du bureau, métadonnées AppStream, page de manuel, dépendances du paquet
  desktop-file-utils appstream man-db dpkg-dev
)

manquants=()
for p in "${paquets[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || manquants+=("$p")
done
[ ${#manquants[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installation : ${manquants[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${manquants[@]}"
