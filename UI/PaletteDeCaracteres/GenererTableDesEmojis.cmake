# Écrit la table des émojis entièrement qualifiés, par groupe, depuis le
# fichier de test des émojis d'Unicode. Appel : cmake -DSOURCE=… -DSORTIE=… -P ce fichier.
set(entrees "")
set(groupes "")
set(groupe -1)
if(EXISTS "${SOURCE}")
  file(READ "${SOURCE}" texte)
  # Les « ; » et les crochets feraient des listes : on les écarte avant de couper en lignes.
  string(REPLACE ";" "," texte "${texte}")
  string(REPLACE "[" "(" texte "${texte}")
  string(REPLACE "]" ")" texte "${texte}")
  string(REPLACE "\\" "/" texte "${texte}")
  string(REPLACE "\n" ";" lignes "${texte}")
  foreach(ligne IN LISTS lignes)
    if(ligne MATCHES "^# group: (.+)$")
      string(STRIP "${CMAKE_MATCH_1}" nom)
      string(REPLACE "\"" "" nom "${nom}")
      math(EXPR groupe "${groupe} + 1")
      string(APPEND groupes "    \"${nom}\",\n")
    elseif(ligne MATCHES "^([0-9A-F][0-9A-F ]*[0-9A-F]) *, fully-qualified")
      string(REPLACE " " ";" points "${CMAKE_MATCH_1}")
      set(chaine "")
      foreach(p IN LISTS points)
        math(EXPR valeur "0x${p}")
        if(valeur LESS 160)
          # Un caractère de base ne s'écrit pas en nom universel.
          string(APPEND chaine "\\x${p}")
          continue()
        endif()
        string(LENGTH "${p}" n)
        math(EXPR manque "8 - ${n}")
        string(REPEAT "0" ${manque} zeros)
        string(APPEND chaine "\\U${zeros}${p}")
      endforeach()
      string(APPEND entrees "    {${groupe}, U\"${chaine}\"},\n")
    endif()
  endforeach()
else()
  message(WARNING "Table des émojis vide : ${SOURCE} manque (paquet unicode-data).")
endif()
if(entrees STREQUAL "")
  set(entrees "    {-1, U\"\"},\n")
endif()
if(groupes STREQUAL "")
  set(groupes "    \"\",\n")
endif()
file(WRITE "${SORTIE}.tmp" "// Engendré à la construction ; ne pas modifier.
#include \"UI/PaletteDeCaracteres/TableDesEmojis.h\"

const TableDesEmojis::Brute TableDesEmojis::entreesBrutes[] = {
${entrees}};
const int TableDesEmojis::nombreDEntreesBrutes = int(sizeof(entreesBrutes) / sizeof(entreesBrutes[0]));
const char* const TableDesEmojis::nomsBruts[] = {
${groupes}};
const int TableDesEmojis::nombreDeNomsBruts = int(sizeof(nomsBruts) / sizeof(nomsBruts[0]));
")
file(COPY_FILE "${SORTIE}.tmp" "${SORTIE}" ONLY_IF_DIFFERENT)
file(REMOVE "${SORTIE}.tmp")
