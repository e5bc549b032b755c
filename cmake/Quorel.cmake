# Règles communes à toutes les cibles du projet.

set(QUOREL_AVERTISSEMENTS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

if(QUOREL_SANITIZERS)
  # -O2 sous les sanitizers : g++ 12 y voit des lectures non initialisées qui
  # n'existent pas (std::optional, std::function) ; hors sanitizers, l'avertissement reste.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
    -Wno-maybe-uninitialized)
  add_link_options(-fsanitize=address,undefined)
endif()

# Le code visuel (widgets) et ses tests passent sous AddressSanitizer seul :
# UBSan y doublait le coût de compilation. Le code non visuel qu'ils appellent
# garde les deux. Entre quorel_visuel_debut() et quorel_visuel_fin(), les
# dossiers ajoutés sont visuels ; quorel_visuel(cible) pour une cible seule.
macro(quorel_visuel_debut)
  get_directory_property(QUOREL_OPTIONS_AVANT_VISUEL COMPILE_OPTIONS)
  if(QUOREL_SANITIZERS)
    add_compile_options(-fno-sanitize=undefined)
  endif()
endmacro()
macro(quorel_visuel_fin)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${QUOREL_OPTIONS_AVANT_VISUEL}")
endmacro()
function(quorel_visuel cible)
  if(QUOREL_SANITIZERS)
    target_compile_options(${cible} PRIVATE -fno-sanitize=undefined)
  endif()
endfunction()

# Les avertissements du projet. Pas d'en-têtes précompilés : les lots de
# sources (unity) ne lisent leurs en-têtes qu'une fois, et la précompilation
# n'y épargnait que 2 % du calcul pour deux fois plus de disque et de cache.
function(quorel_cible cible)
  target_compile_options(${cible} PRIVATE ${QUOREL_AVERTISSEMENTS})
endfunction()

# Un programme de tests par dossier ; chaque cas devient un test de CTest.
# VERROU : une ressource que ses cas ne partagent pas (RESOURCE_LOCK de CTest).
function(quorel_tests nom)
  cmake_parse_arguments(ARG "" "VERROU" "SOURCES;LIENS" ${ARGN})
  add_executable(${nom} ${ARG_SOURCES})
  target_link_libraries(${nom} PRIVATE ${ARG_LIENS} quorel_test_main GTest::gtest GTest::gmock)
  quorel_cible(${nom})
  include(GoogleTest)
  set(verrou)
  if(ARG_VERROU)
    set(verrou RESOURCE_LOCK ${ARG_VERROU})
  endif()
  gtest_discover_tests(${nom} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${verrou})
endfunction()
