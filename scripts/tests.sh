#!/usr/bin/env bash
# Tout pour les tests sur une Debian 12 neuve : paquets, une construction sous
# AddressSanitizer et UBSan dans l'optimisation des utilisateurs, tous les tests,
# la vérification de l'arbre par clang 14, puis un court passage de fuzz.
#   scripts/tests.sh                      tout
#   QUOREL_SANS_ASAN=1 scripts/tests.sh   sans les sanitizers (construction plus rapide)
#   QUOREL_SANS_FUZZ=1 scripts/tests.sh   sans le fuzz ni la vérification par clang
#   QUOREL_TOUT=1 scripts/tests.sh        le fuzz et la vérification par clang même sous quatre cœurs
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
cd "$racine"

source scripts/preparer.sh
coeurs=$(nproc)
# Le temps de chaque étape, depuis le début : une petite machine dit où il passe.
debut_etapes=$(date +%s)
etape() { echo "== étape : $1 à $(( $(date +%s) - debut_etapes )) s"; }

# Une seule construction, optimisée comme celle des utilisateurs (RelWithDebInfo,
# -O2 et NDEBUG ; des informations de débogage réduites) : les sanitizers y voient
# tout le code, visuel compris, tel qu'il tourne chez eux. Les bibliothèques du
# projet y sont partagées : liés en statique, les programmes de tests pesaient 24 Go.
sanitizers=ON
[ -z "${QUOREL_SANS_ASAN:-}" ] || sanitizers=OFF
# Sur moins de 4 cœurs, l'arbre de clang (les cibles de fuzz, leur passage et la
# vérification du reste de l'arbre : quelque 3 000 s de processeur) ne tient pas
# dans les 80 minutes à côté du reste (quelque 10 000 s) ; le corpus de chaque
# cible de fuzz se rejoue alors dans les tests, sous les sanitizers de g++.
# QUOREL_TOUT=1 le garde.
sans_clang=
if [ -n "${QUOREL_SANS_FUZZ:-}" ]; then
  sans_clang="sans fuzz (QUOREL_SANS_FUZZ)"
elif [ "$coeurs" -lt 4 ] && [ -z "${QUOREL_TOUT:-}" ]; then
  sans_clang="sur $coeurs cœurs, ne tiennent pas dans les 80 minutes : la vérification de l'arbre par clang 14, la construction des cibles de fuzz et leur passage (quelque 3 000 s de processeur de plus) ; à la place, le corpus de chaque cible de fuzz rejoué sous les sanitizers (tests_fuzz) ; à part : scripts/verifier-clang.sh et scripts/fuzz.sh, ou QUOREL_TOUT=1"
  echo "== $sans_clang"
fi
# Les bancs ne se construisent pas sous les sanitizers : seul leur moc est fait,
# pour la vérification par clang.
bancs=$sanitizers
[ -z "$sans_clang" ] || bancs=OFF
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DQUOREL_SANITIZERS=$sanitizers -DQUOREL_BENCH=$bancs -DQUOREL_BIBLIOTHEQUES_PARTAGEES=ON >/dev/null
# D'abord le programme et ses parcours : les plus longs des tests, qui attendent
# surtout la voix jouée et le programme, tournent pendant que le reste se construit.
etape "construction du programme et des parcours"
cmake --build build -j "$coeurs" --target quorel_parcours

# Les tests du son et du bureau ont leur propre bus D-Bus et leur serveur de son.
source scripts/environnement-de-test.sh
source scripts/son-de-test.sh
# Liées en partagé, nos bibliothèques prennent les tables virtuelles de gabarits de
# la bibliothèque standard que Qt WebEngine exporte, compilées sans RTTI : UBSan y
# lirait un type d'objet invalide (scripts/ubsan.supp).
export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:suppressions=$racine/scripts/ubsan.supp

demarrer_environnement_de_test
trap 'arreter_son_de_test; arreter_environnement_de_test' EXIT
demarrer_son_de_test

# Les tests passent en plusieurs groupes à la fois, chacun dans son propre
# environnement (bus, écran et serveur de son à lui) : ceux qui lancent le vrai
# programme sur le bus ne passent qu'un par un dans un environnement. Les
# parcours du vrai programme ont leurs groupes à eux, un cas à la fois dans
# chacun ; tout le reste leur laisse le processeur d'abord (nice), leurs
# attentes se comptant en secondes de voix jouée : les autres tests (nice 10),
# puis les constructions (nice 19).
parcours='^(parcours|exploration)$'
groupes=$(( coeurs >= 8 ? 2 : 1 ))
# Ce qui se construit à côté des tests a sa part de la mémoire : 2 Go par
# travail, 8 laissés aux tests.
memoire=$(awk '/^MemTotal/ { print int($2 / 1048576) }' /proc/meminfo)
a_cote=$(( (memoire - 8) / 2 ))
a_cote=$(( a_cote < 1 ? 1 : a_cote > coeurs ? coeurs : a_cote ))
pids=()
journaux=()
groupe() {
  local journal=$1
  shift
  (
    demarrer_environnement_de_test
    trap 'arreter_son_de_test; arreter_environnement_de_test' EXIT
    demarrer_son_de_test
    cd build && "$@"
  ) >"$journal" 2>&1 &
  pids+=($!)
  journaux+=("$journal")
}
arreter_tout() {
  kill "${pids[@]}" ${verification:-} ${installation:-} 2>/dev/null || true
  arreter_son_de_test
  arreter_environnement_de_test
}
trap arreter_tout EXIT
# La liste des cas de chaque programme de tests se relève une fois, avant que
# plusieurs ctest ne la lisent ensemble (les programmes pas encore construits
# n'y sont pas : leur ctest les relira).
(cd build && ctest -N >/dev/null)
etape "parcours, à côté de la construction du reste"
# Un cas qui mène le vrai programme au clavier partage l'écran et la charge de
# ceux qui tournent à côté : un échec se rejoue une fois, et se dit dans le journal.
# La marche au hasard, le plus long des cas, a son groupe à elle.
groupe build/tests-exploration.log ctest --output-on-failure -L '^exploration$' --repeat until-pass:2
for g in $(seq "$groupes"); do
  groupe "build/tests-parcours-$g.log" ctest --output-on-failure -L '^parcours$' -I "$g,,$groupes" --repeat until-pass:2
done
nice -n 19 cmake --build build -j "$a_cote"
(cd build && ctest -N >/dev/null)
etape "autres tests"
for g in $(seq "$groupes"); do
  groupe "build/tests-$g.log" nice -n 10 ctest --output-on-failure -j $(( (coeurs + groupes - 1) / groupes )) \
    -I "$g,,$groupes" -LE "temps-reel|$parcours" --repeat until-pass:2
done

# À côté des tests, au plus bas : les cibles de fuzz construites par clang 14,
# puis chaque autre unité de l'arbre, tests et bancs compris, vérifiée par clang
# (scripts/verifier-clang.sh).
verification=
if [ -z "$sans_clang" ]; then
  QUOREL_TRAVAUX=$a_cote nice -n 19 bash scripts/verifier-clang.sh >build/clang.log 2>&1 &
  verification=$!
fi

# À côté aussi : la construction des utilisateurs installée et empaquetée, vérifiée
# (scripts/verifier-installation.sh) ; sous quatre cœurs, elle ne tient pas dans le
# temps à côté du reste.
installation=
if [ "$coeurs" -ge 4 ] || [ -n "${QUOREL_TOUT:-}" ]; then
  QUOREL_TRAVAUX=$a_cote nice -n 19 bash scripts/verifier-installation.sh >build/installation.log 2>&1 &
  installation=$!
else
  echo "== sur $coeurs cœurs, l'installation et le paquet ne sont pas vérifiés (scripts/verifier-installation.sh, ou QUOREL_TOUT=1)"
fi

etat=0
echoues=()
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    etat=1
    echoues+=("${journaux[$i]}")
  fi
  cat "${journaux[$i]}"
done
etape "fin des tests"
if [ -n "$verification" ]; then
  if ! wait "$verification"; then
    etat=1
    echoues+=(build/clang.log)
  fi
  verification=
  grep -E '^(==|!!)' build/clang.log || true
  etape "fin de la vérification par clang"
fi
if [ -n "$installation" ]; then
  if ! wait "$installation"; then
    etat=1
    echoues+=(build/installation.log)
  fi
  installation=
  grep -E '^(==|!!)' build/installation.log || true
  etape "fin de la vérification de l'installation"
fi
# En dernier, ce qui a échoué, même une fois : la fin du journal suffit à le lire.
echo "== Cas rejoués ou échoués, par groupe"
for j in "${journaux[@]}"; do
  grep -E '\*\*\*(Failed|Exception|Timeout)|^[[:space:]]+[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess aborted|Not Run|Exception)\)' "$j" |
    sed "s|^|$(basename "$j") : |" || true
done
# Le compte, avec les totaux : un cas rejoué qui passe ensuite n'en est pas moins à lire.
rejoues=0
for j in "${journaux[@]}"; do
  essais=$({ grep -oE 'Test +#[0-9]+: [^ ]+ [.]+\*\*\*(Failed|Exception|Timeout)' "$j" || true; } |
    sed -E 's/^Test +#[0-9]+: ([^ ]+) .*/\1/' | sort -u)
  finaux=$({ grep -E '^[[:space:]]+[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess aborted|Not Run|Exception)\)' "$j" || true; } |
    sed -E 's/^[[:space:]]+[0-9]+ - ([^ ]+) .*/\1/' | sort -u)
  rejoues=$((rejoues + $(comm -23 <(echo "$essais") <(echo "$finaux") | grep -c . || true)))
done
echo "== $rejoues cas rejoué(s) puis passé(s), ${#echoues[@]} groupe(s) en échec"
for j in "${echoues[@]}"; do
  echo "== $j a échoué ; sa fin :"
  tail -n 40 "$j"
done
[ "$etat" -eq 0 ] || exit 1
etape "cas du temps réel"
# Les instants mesurés sur le vrai serveur de son, seuls : un cycle perdu en
# chemin peut décaler pour de bon la suite d'un quantum ; un échec se rejoue.
(cd build && ctest --output-on-failure -L temps-reel --repeat until-pass:3)

# Chaque cible de fuzz, un court moment, depuis son corpus de régression, d'une
# graine fixe : ce passage rejoue les mêmes mutations ; chercher plus loin, c'est
# scripts/fuzz.sh sans graine, plus longtemps.
etape "fuzz"
if [ -z "$sans_clang" ]; then
  QUOREL_FUZZ_GRAINE=${QUOREL_FUZZ_GRAINE:-1} QUOREL_TRAVAUX=$coeurs QUOREL_FUZZ_ENSEMBLE=1 bash scripts/fuzz.sh "${QUOREL_FUZZ_SECONDES:-20}"
fi
[ -z "$sans_clang" ] || echo "== $sans_clang"
etape "fin"
