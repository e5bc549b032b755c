#!/usr/bin/env bash
# Le mot de passe de la démonstration, tel que scripts/demo.sh le choisit,
# lancé deux fois de suite dans un vrai dossier temporaire : le même les deux
# fois, gardé en 0600 dans un dossier 0700 ; QUOREL_DEMO_MOT_DE_PASSE l'emporte
# sans récrire celui qui est gardé.
#   mot-de-passe-demo.sh scripts/mot-de-passe-demo.sh
set -uo pipefail
source "$1"
unset QUOREL_DEMO_MOT_DE_PASSE
racine=$(mktemp -d)
trap 'rm -rf "$racine"' EXIT
echecs=0
echouer() { echo "ÉCHEC : $*" >&2; echecs=$((echecs + 1)); }
droits() { stat -c %a "$1"; }

# Un dossier qui n'existe pas encore, puis un fichier gardé vide (un lancement tué) : un mot de passe est tiré.
for cas in absent vide; do
  dossier=$racine/$cas/quorel-serveur-local
  if [ "$cas" = vide ]; then
    mkdir -p "$dossier" && : >"$dossier/mot-de-passe-demo"
  fi
  premier=$(mot_de_passe_demo "$dossier")
  second=$(mot_de_passe_demo "$dossier")
  [ ${#premier} -ge 12 ] || echouer "$cas : mot de passe tiré trop court : « $premier »"
  [ "$premier" = "$second" ] || echouer "$cas : deux lancements, deux mots de passe : $premier puis $second"
  [ "$(droits "$dossier/mot-de-passe-demo")" = 600 ] ||
    echouer "$cas : fichier en $(droits "$dossier/mot-de-passe-demo"), pas 600"
  [ "$cas" = vide ] || [ "$(droits "$dossier")" = 700 ] || echouer "$cas : dossier en $(droits "$dossier"), pas 700"
  [ -z "$(find "$dossier" -name '.mot-de-passe-demo.*')" ] || echouer "$cas : un fichier provisoire reste"
done

# Deux dossiers, deux tirages : le mot de passe n'est pas fixé d'avance.
[ "$(mot_de_passe_demo "$racine/absent/quorel-serveur-local")" != "$(mot_de_passe_demo "$racine/autre")" ] ||
  echouer "deux dossiers neufs reçoivent le même mot de passe"

# La variable l'emporte, sans toucher au fichier ; sans elle, le mot de passe gardé revient.
dossier=$racine/absent/quorel-serveur-local
garde=$(mot_de_passe_demo "$dossier")
donne=$(QUOREL_DEMO_MOT_DE_PASSE='le mien, à moi' mot_de_passe_demo "$dossier")
[ "$donne" = 'le mien, à moi' ] || echouer "la variable est ignorée : « $donne »"
[ "$(mot_de_passe_demo "$dossier")" = "$garde" ] || echouer "la variable a récrit le mot de passe gardé"
[ "$(cat "$dossier/mot-de-passe-demo")" = "$garde" ] || echouer "le fichier gardé a changé"
# Une variable donnée dans un dossier neuf n'y laisse rien.
QUOREL_DEMO_MOT_DE_PASSE=x mot_de_passe_demo "$racine/neuf" >/dev/null
[ ! -e "$racine/neuf/mot-de-passe-demo" ] || echouer "la variable donnée a laissé un fichier"

# Un fichier gardé lisible de tous (écrit à la main) revient en 0600.
chmod 644 "$dossier/mot-de-passe-demo"
[ "$(mot_de_passe_demo "$dossier")" = "$garde" ] || echouer "le mot de passe gardé en 644 a changé"
[ "$(droits "$dossier/mot-de-passe-demo")" = 600 ] || echouer "un fichier en 644 le reste"

[ "$echecs" = 0 ] && echo "mot de passe de la démonstration : tout juste"
exit "$echecs"
