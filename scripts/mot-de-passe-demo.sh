# Le mot de passe du compte de démonstration, lu par scripts/demo.sh :
#   mot_de_passe_demo DOSSIER
# écrit sur la sortie QUOREL_DEMO_MOT_DE_PASSE quand il est donné ; sinon celui
# gardé dans DOSSIER/mot-de-passe-demo (0600, dossier 0700), tiré au sort au
# premier lancement puis repris tel quel aux suivants. La variable ne récrit
# pas le fichier : sans elle, le mot de passe gardé revient.
mot_de_passe_demo() {
  local dossier=$1
  local fichier=$dossier/mot-de-passe-demo
  if [ -n "${QUOREL_DEMO_MOT_DE_PASSE:-}" ]; then
    printf '%s\n' "$QUOREL_DEMO_MOT_DE_PASSE"
    return
  fi
  if [ ! -s "$fichier" ]; then
    (
      umask 077
      mkdir -p "$dossier"
      # Écrit à côté puis renommé : un lancement interrompu ne laisse pas un fichier à moitié écrit.
      provisoire=$(mktemp "$dossier/.mot-de-passe-demo.XXXXXX")
      head -c 12 /dev/urandom | base64 | tr -d '/+=\n' >"$provisoire"
      mv -f "$provisoire" "$fichier"
    )
  fi
  chmod 600 "$fichier"
  head -n 1 "$fichier"
}
