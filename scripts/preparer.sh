# Commun aux scripts : les paquets, puis ccache.
# À sourcer depuis la racine du projet.
bash scripts/dependances.sh
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache-quorel}
# Chemins relatifs dans les clés du cache : un clone ailleurs en profite aussi.
export CCACHE_BASEDIR=$(pwd)
# pch_defines : les en-têtes précompilés (cmake/Quorel.cmake) se mettent en cache.
export CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime,pch_defines
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# Le dossier de construction hors des clés : build et build-asan d’un autre clone se partagent le cache.
export CCACHE_NOHASHDIR=1
