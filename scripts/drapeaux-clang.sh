# Les options de clang 14 du fuzz, que la vérification de l'arbre par clang
# reprend (scripts/verifier-clang.sh). À sourcer.
# Sans le contrôle des appels de fonction d'UBSan : clang 14 ne sait pas l'émettre
# pour les coroutines (« Cannot represent a difference across sections »).
drapeaux_clang="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
