#!/usr/bin/env bash
# L'installation et le paquet, vus comme un utilisateur et un empaqueteur les voient :
# la construction des utilisateurs (build-app, liée en statique) installée sous un
# préfixe quelconque, puis empaquetée (cpack -G DEB), et chacune vérifiée :
# fichiers à leur place, entrée du bureau et métadonnées AppStream valides, icône,
# page de manuel, --help et --version sans écran, aucun chemin de recherche des
# bibliothèques, le lecteur des appels activé par le bus est celui de
# l'installation, et le paquet déclare ses dépendances et porte des programmes
# dépouillés.
#   scripts/verifier-installation.sh            (QUOREL_TRAVAUX : travaux de la construction)
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
cd "$racine"
construction=${QUOREL_CONSTRUCTION_APP:-build-app}
travaux=${QUOREL_TRAVAUX:-$(nproc)}
echecs=0
ok() { echo "ok : $1"; }
ko() {
  echo "!! $1"
  echecs=$((echecs + 1))
}
verifier() {
  local quoi=$1
  shift
  if "$@" >/dev/null 2>&1; then ok "$quoi"; else ko "$quoi"; fi
}

cmake -S . -B "$construction" -G Ninja -DQUOREL_TESTS=OFF -DQUOREL_BENCH=OFF >/dev/null
cmake --build "$construction" -j "$travaux" --target quorel quorel-parlometre quorel-notes quorel-reunions \
  quorel-calendriers quorel-icones

temp=$(mktemp -d)
bus_pid=
nettoyer() {
  [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null || true
  rm -rf "$temp"
}
trap nettoyer EXIT

# Les fichiers d'une installation sous le préfixe P (posés sous R) ; « paquet » : sans RUNPATH ni débogage.
verifier_arbre() {
  local R=$1 P=$2 genre=$3
  local d=$R$P
  for f in bin/quorel libexec/quorel-parlometre lib/quorel/libquorel-notes.so lib/quorel/libquorel-reunions.so \
    share/applications/fr.quorel.assistant.desktop share/metainfo/fr.quorel.assistant.metainfo.xml \
    share/icons/hicolor/scalable/apps/fr.quorel.assistant.svg share/icons/hicolor/48x48/apps/fr.quorel.assistant.png \
    share/icons/hicolor/256x256/apps/fr.quorel.assistant.png share/man/man1/quorel.1 share/doc/quorel/copyright \
    share/doc/quorel/FunnelDisplay-OFL.txt share/quorel/regles-defaut.json \
    share/dbus-1/services/fr.quorel.assistant.Parlometre.service; do
    verifier "$genre : $f" test -s "$d/$f"
  done
  verifier "$genre : entrée du bureau valide" desktop-file-validate "$d/share/applications/fr.quorel.assistant.desktop"
  verifier "$genre : métadonnées AppStream valides" appstreamcli validate --no-net "$d/share/metainfo/fr.quorel.assistant.metainfo.xml"
  local avis
  avis=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$d/share/man/man1/quorel.1" 2>&1 >/dev/null || echo "illisible")
  if [ -z "$avis" ]; then ok "$genre : page de manuel sans avertissement"; else ko "$genre : page de manuel : $avis"; fi
  if grep -qx "Exec=$P/libexec/quorel-parlometre" "$d/share/dbus-1/services/fr.quorel.assistant.Parlometre.service"; then
    ok "$genre : le bus active le lecteur de cette installation"
  else
    ko "$genre : le fichier d'activation du bus nomme $(grep Exec= "$d/share/dbus-1/services/"*.service)"
  fi
  for f in bin/quorel libexec/quorel-parlometre; do
    if readelf -d "$d/$f" | grep -qE 'RPATH|RUNPATH'; then ko "$genre : $f porte un chemin de recherche"; else ok "$genre : $f sans chemin de recherche"; fi
  done
  if [ "$genre" = paquet ]; then
    for f in bin/quorel libexec/quorel-parlometre lib/quorel/libquorel-notes.so; do
      if readelf -S "$d/$f" | grep -q '\.debug_info'; then ko "paquet : $f non dépouillé"; else ok "paquet : $f dépouillé"; fi
    done
  fi
  # Sans écran ni bus : l'aide, la version, une option inconnue.
  local sortie code
  sortie=$(env -i HOME="$temp" PATH=/usr/bin:/bin "$d/bin/quorel" --version 2>&1) && code=0 || code=$?
  if [ "$code" -eq 0 ] && [ "$sortie" = "Quorel $(sed -nE 's/^project\(Quorel VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)" ]; then
    ok "$genre : --version sans écran ($sortie)"
  else
    ko "$genre : --version sans écran : code $code, « $sortie »"
  fi
  if env -i HOME="$temp" PATH=/usr/bin:/bin "$d/bin/quorel" --help 2>&1 | grep -q '^Utilisation : quorel'; then
    ok "$genre : --help sans écran"
  else
    ko "$genre : --help sans écran"
  fi
  env -i HOME="$temp" PATH=/usr/bin:/bin "$d/bin/quorel" --inconnue >/dev/null 2>&1 && code=0 || code=$?
  if [ "$code" -eq 2 ]; then ok "$genre : une option inconnue sort en 2"; else ko "$genre : une option inconnue sort en $code"; fi
}

# 1. cmake --install sous un préfixe quelconque, puis avec DESTDIR.
prefixe=$temp/prefixe
cmake --install "$construction" --prefix "$prefixe" >/dev/null
verifier_arbre "" "$prefixe" installation
DESTDIR=$temp/racine cmake --install "$construction" --prefix /opt/quorel >/dev/null
verifier_arbre "$temp/racine" /opt/quorel "installation avec DESTDIR"

# Le lecteur des appels activé sur un bus qui lit les services de cette installation.
cat >"$temp/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$temp/bus</listen>
  <servicedir>$prefixe/share/dbus-1/services</servicedir>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
EOF
dbus-daemon --config-file="$temp/bus.conf" --nofork --print-pid >"$temp/bus.pid" 2>/dev/null &
for _ in $(seq 50); do [ -S "$temp/bus" ] && break; sleep 0.1; done
bus_pid=$(head -1 "$temp/bus.pid" 2>/dev/null || true)
export DBUS_SESSION_BUS_ADDRESS=unix:path=$temp/bus
if dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.StartServiceByName \
  string:fr.quorel.assistant.Parlometre uint32:0 >/dev/null 2>&1; then
  pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetConnectionUnixProcessID \
    string:fr.quorel.assistant.Parlometre 2>/dev/null | awk '/uint32/ { print $2 }')
  exe=$(readlink "/proc/$pid/exe" 2>/dev/null || true)
  if [ "$exe" = "$prefixe/libexec/quorel-parlometre" ]; then ok "le bus a activé le lecteur installé"; else ko "le bus a activé « $exe »"; fi
  kill "$pid" 2>/dev/null || true
else
  ko "le lecteur des appels ne s'active pas sur le bus"
fi
unset DBUS_SESSION_BUS_ADDRESS

# 2. Le paquet Debian.
rm -f "$construction"/quorel_*.deb
(cd "$construction" && cpack -G DEB >/dev/null)
paquet=$(ls "$construction"/quorel_*.deb)
ok "paquet : $(basename "$paquet"), $(du -h "$paquet" | cut -f1)"
depend=$(dpkg-deb -f "$paquet" Depends)
for d in libqt6core6 libqt6widgets6 libqt6webenginecore6 libpipewire-0.3-0 libflac12 pocketsphinx-en-us; do
  if grep -q "$d" <<<"$depend"; then ok "paquet : dépend de $d"; else ko "paquet : ne dépend pas de $d"; fi
done
dpkg-deb -x "$paquet" "$temp/paquet"
verifier_arbre "$temp/paquet" /usr paquet
if [ "$(id -u)" = 0 ]; then
  verifier "paquet : ses dépendances s'installent sur ce système" apt-get install --simulate -q "$(realpath "$paquet")"
fi

if [ "$echecs" -gt 0 ]; then
  echo "== installation : $echecs vérification(s) en échec"
  exit 1
fi
echo "== installation : tout est en place"
