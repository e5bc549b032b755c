# Lu par CTest (mode script) : un test par suite de GoogleTest d'un programme.
# Les cas d'une suite tournent dans un seul processus ; le programme démarré
# une fois par suite et non plus une fois par cas (plus d'un dixième de seconde
# de processeur chacun sous les sanitizers).
#
# Reçoit : programme, liste (le fichier des tests, refait quand le programme
# ou ce qui le décrit change), entree (le fichier qui inclut celui-ci), filtre
# (filtre de GoogleTest, vide pour tous), delai (par cas, vide pour aucun),
# proprietes (les autres propriétés des tests, déjà écrites en arguments).

if(NOT EXISTS "${programme}")
  # Pas encore construit : un test qui le dit, sans rien garder.
  get_filename_component(nom "${programme}" NAME)
  add_test("${nom}_PAS_CONSTRUIT" "${programme}")
  return()
endif()

if(NOT EXISTS "${liste}" OR "${programme}" IS_NEWER_THAN "${liste}" OR "${entree}" IS_NEWER_THAN "${liste}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${liste}")
  set(arguments --gtest_list_tests)
  if(filtre)
    list(APPEND arguments "--gtest_filter=${filtre}")
  endif()
  execute_process(COMMAND "${programme}" ${arguments} OUTPUT_VARIABLE sortie ERROR_VARIABLE erreurs
    RESULT_VARIABLE code TIMEOUT 60)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${programme} --gtest_list_tests a échoué (${code}) :\n${sortie}\n${erreurs}")
  endif()

  # Suites et cas, dans l'ordre du programme ; les cas désactivés restent dehors.
  string(REPLACE "\n" ";" lignes "${sortie}")
  set(suites)
  set(suite)
  foreach(ligne IN LISTS lignes)
    string(REGEX REPLACE "  #.*" "" ligne "${ligne}")
    if(ligne MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
    elseif(suite AND ligne MATCHES "^  +([^ ]+)")
      set(cas "${CMAKE_MATCH_1}")
      if(NOT cas MATCHES "^DISABLED_" AND NOT suite MATCHES "(^|/)DISABLED_")
        if(NOT DEFINED "cas_de_${suite}")
          list(APPEND suites "${suite}")
          set("cas_de_${suite}")
        endif()
        list(APPEND "cas_de_${suite}" "${suite}.${cas}")
      endif()
    endif()
  endforeach()

  set(contenu "")
  foreach(suite IN LISTS suites)
    list(LENGTH "cas_de_${suite}" nombre)
    # Sans filtre, la suite entière ; avec, ses cas retenus un à un.
    if(filtre)
      list(JOIN "cas_de_${suite}" ":" choix)
    else()
      set(choix "${suite}.*")
    endif()
    string(APPEND contenu "add_test([==[${suite}]==] [==[${programme}]==] [==[--gtest_filter=${choix}]==])\n")
    set(proprietes_suite "")
    if(delai)
      # Le délai d'un cas pour chacun, borné à dix minutes (la plus longue
      # suite en prend une demi-minute sur deux cœurs) : un cas figé ne
      # retient pas la CI plus longtemps.
      math(EXPR total "${delai} * ${nombre}")
      if(total GREATER 600 AND delai LESS 600)
        set(total 600)
      elseif(total GREATER 600)
        set(total "${delai}")
      endif()
      string(APPEND proprietes_suite " TIMEOUT ${total}")
    endif()
    string(APPEND proprietes_suite "${proprietes}")
    if(proprietes_suite)
      string(APPEND contenu "set_tests_properties([==[${suite}]==] PROPERTIES${proprietes_suite})\n")
    endif()
  endforeach()
  # Écrit à côté puis renommé : un autre CTest qui lit la liste en même temps la
  # trouve entière, l'ancienne ou la nouvelle.
  string(RANDOM LENGTH 12 jeton)
  file(WRITE "${liste}.${jeton}" "${contenu}")
  # Deux CTest au même jeton écrivent la même liste : le second renommage, sans
  # fichier, n'a rien à faire.
  file(RENAME "${liste}.${jeton}" "${liste}" RESULT renomme)
endif()

include("${liste}")
