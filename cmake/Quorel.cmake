# Règles communes à toutes les cibles du projet.

set(QUOREL_AVERTISSEMENTS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

if(QUOREL_SANITIZERS)
  # -O2 sous les sanitizers : g++ 12 y voit des lectures non initialisées qui
  # n'existent pas (std::optional, std::function) ; hors sanitizers, l'avertissement reste.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
    -Wno-maybe-uninitialized)
  add_link_options(-fsanitize=address,undefined)
endif()

# L'éditeur de liens de LLVM, quand il est là : les programmes de tests lient
# chacun des centaines de mégaoctets de bibliothèques statiques, que ld.bfd
# relit seul, lentement.
find_program(QUOREL_LLD ld.lld)
if(QUOREL_LLD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_link_options(-fuse-ld=lld)
endif()

# Le code visuel (widgets) et ses tests passent sous AddressSanitizer seul :
# UBSan y doublait le coût de compilation. Le code non visuel qu'ils appellent
# garde les deux. Entre quorel_visuel_debut() et quorel_visuel_fin(), les
# dossiers ajoutés sont visuels ; quorel_visuel(cible) pour une cible seule.
macro(quorel_visuel_debut)
  get_directory_property(QUOREL_OPTIONS_AVANT_VISUEL COMPILE_OPTIONS)
  get_directory_property(QUOREL_DOSSIERS_AVANT_VISUEL SUBDIRECTORIES)
  if(QUOREL_SANITIZERS)
    add_compile_options(-fno-sanitize=undefined)
  endif()
endmacro()
macro(quorel_visuel_fin)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${QUOREL_OPTIONS_AVANT_VISUEL}")
  # Les dossiers visuels, pour le choix de leurs en-têtes précompilés.
  get_directory_property(QUOREL_DOSSIERS_VISUELS SUBDIRECTORIES)
  list(REMOVE_ITEM QUOREL_DOSSIERS_VISUELS ${QUOREL_DOSSIERS_AVANT_VISUEL})
  set_property(GLOBAL APPEND PROPERTY QUOREL_DOSSIERS_VISUELS ${QUOREL_DOSSIERS_VISUELS})
endmacro()
function(quorel_visuel cible)
  if(QUOREL_SANITIZERS)
    target_compile_options(${cible} PRIVATE -fno-sanitize=undefined)
  endif()
  set_property(TARGET ${cible} PROPERTY QUOREL_VISUEL ON)
endfunction()

# Les avertissements du projet.
function(quorel_cible cible)
  target_compile_options(${cible} PRIVATE ${QUOREL_AVERTISSEMENTS})
  set_property(TARGET ${cible} PROPERTY QUOREL_CIBLE ON)
endfunction()

# Un programme de tests par dossier ; chaque cas devient un test de CTest.
# VERROU : une ressource que ses cas ne partagent pas (RESOURCE_LOCK de CTest).
function(quorel_tests nom)
  cmake_parse_arguments(ARG "" "VERROU" "SOURCES;LIENS" ${ARGN})
  add_executable(${nom} ${ARG_SOURCES})
  target_link_libraries(${nom} PRIVATE ${ARG_LIENS} quorel_test_main GTest::gtest GTest::gmock)
  quorel_cible(${nom})
  set(verrou)
  if(ARG_VERROU)
    set(verrou RESOURCE_LOCK ${ARG_VERROU})
  endif()
  quorel_suites_de_tests(${nom} PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${verrou})
endfunction()

# Les tests d'un programme de GoogleTest pour CTest, un par suite (les cas
# d'une suite dans un processus : cmake/SuitesDeTests.cmake), lus au lancement
# de CTest. TEST_FILTER : le filtre de GoogleTest des cas retenus ; PROPERTIES :
# celles des tests, TIMEOUT compté par cas. Les programmes qui lancent le vrai
# programme gardent un test par cas (gtest_discover_tests) : chacun y coûte
# des secondes, et un cas rejoué ne rejoue que lui.
function(quorel_suites_de_tests cible)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "TEST_FILTER" "PROPERTIES")
  set(delai)
  set(proprietes)
  list(LENGTH ARG_PROPERTIES n)
  set(i 0)
  while(i LESS n)
    math(EXPR j "${i} + 1")
    list(GET ARG_PROPERTIES ${i} cle)
    list(GET ARG_PROPERTIES ${j} valeur)
    if(cle STREQUAL "TIMEOUT")
      set(delai "${valeur}")
    else()
      string(APPEND proprietes " ${cle} [==[${valeur}]==]")
    endif()
    math(EXPR i "${i} + 2")
  endwhile()
  get_property(rang TARGET ${cible} PROPERTY QUOREL_SUITES_DE_TESTS)
  if(NOT rang)
    set(rang 0)
  endif()
  math(EXPR rang "${rang} + 1")
  set_property(TARGET ${cible} PROPERTY QUOREL_SUITES_DE_TESTS ${rang})
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${cible}_suites_${rang}")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "set(programme [==[$<TARGET_FILE:${cible}>]==])
set(liste [==[${base}_tests.cmake]==])
set(entree [==[${base}_include.cmake]==])
set(filtre [==[${ARG_TEST_FILTER}]==])
set(delai [==[${delai}]==])
set(proprietes [===[${proprietes}]===])
include([==[${PROJECT_SOURCE_DIR}/cmake/SuitesDeTests.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

# En-têtes précompilés (g++, et clang pour l'arbre du fuzz) : la bibliothèque
# standard, Qt, QCoro et le JSON que presque toutes les unités lisent coûtaient
# 6 à 10 s de lecture à chacune. Quatre précompilations servent tout l'arbre,
# une par jeu d'options de compilation :
# le code (-O2) et les tests (-O0), non visuels ou visuels (sous les sanitizers,
# le code visuel n'a pas UBSan ; ses en-têtes ajoutent Qt Gui et Qt Widgets).
# Seules les cibles du projet qui lient Qt (quorel_cible) s'en servent, hors des
# modules (chargés par le programme), et celles qui lient ce que la leur lit (Qt
# Widgets, GoogleTest) ; g++ refuse une précompilation faite sous d'autres
# options ou d'autres macros (-Winvalid-pch le dit) et relit alors les en-têtes.
option(QUOREL_ENTETES_PRECOMPILES "En-têtes précompilés partagés (g++ et clang)" ON)
# -pthread partout (_REENTRANT) : les cibles qui lient GLib ou PipeWire le
# prennent de pkg-config, et une précompilation veut les mêmes macros.
if(QUOREL_ENTETES_PRECOMPILES AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  add_compile_options(-pthread)
endif()
set(QUOREL_PCH_CODE
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <functional> <limits> <map> <memory>
  <mutex> <optional> <set> <string> <tuple> <utility> <variant> <vector>
  <QtCore/QByteArray> <QtCore/QCoreApplication> <QtCore/QDateTime> <QtCore/QDir> <QtCore/QElapsedTimer>
  <QtCore/QEvent> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QHash> <QtCore/QList> <QtCore/QLoggingCategory>
  <QtCore/QMap> <QtCore/QObject> <QtCore/QPointer> <QtCore/QRegularExpression> <QtCore/QSet>
  <QtCore/QString> <QtCore/QStringList> <QtCore/QTimer> <QtCore/QUrl> <QtCore/QUuid> <QtCore/QVariant>
  <qcoro/qcorotask.h> "${PROJECT_SOURCE_DIR}/Core/Json/Json.h")
set(QUOREL_PCH_VISUEL
  <QtGui/QGuiApplication> <QtGui/QImage> <QtGui/QKeyEvent> <QtGui/QMouseEvent> <QtGui/QPainter>
  <QtGui/QPainterPath> <QtGui/QScreen> <QtWidgets/QAbstractButton> <QtWidgets/QApplication>
  <QtWidgets/QHBoxLayout> <QtWidgets/QLabel> <QtWidgets/QLineEdit> <QtWidgets/QScrollArea>
  <QtWidgets/QScrollBar> <QtWidgets/QVBoxLayout> <QtWidgets/QWidget>)
set(QUOREL_PCH_TESTS <QtCore/QTemporaryDir> <gtest/gtest.h> <gmock/gmock.h>)

# Une précompilation, dans le dossier courant et donc avec ses options.
function(quorel_precompilation nom)
  cmake_parse_arguments(ARG "VISUEL;TESTS" "" "" ${ARGN})
  if(NOT QUOREL_ENTETES_PRECOMPILES OR NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    return()
  endif()
  set(entetes ${QUOREL_PCH_CODE})
  set(bibliotheques Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json)
  add_library(${nom} STATIC ${PROJECT_SOURCE_DIR}/cmake/Precompilation.cpp)
  target_include_directories(${nom} PRIVATE ${PROJECT_SOURCE_DIR})
  if(ARG_VISUEL)
    list(APPEND entetes ${QUOREL_PCH_VISUEL})
    list(APPEND bibliotheques Qt6::Widgets)
    quorel_visuel(${nom})
  endif()
  if(ARG_TESTS)
    list(APPEND entetes ${QUOREL_PCH_TESTS})
    list(APPEND bibliotheques GTest::gtest GTest::gmock)
  endif()
  target_link_libraries(${nom} PRIVATE ${bibliotheques})
  set_property(TARGET ${nom} PROPERTY QUOREL_PCH_BIBLIOTHEQUES ${bibliotheques})
  set_target_properties(${nom} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_precompile_headers(${nom} PRIVATE ${entetes})
  quorel_cible(${nom})
endfunction()

# Si `cible` lie `cherchee`, directement ou par ses dépendances.
function(quorel_lie_a cible cherchee resultat)
  set(${resultat} OFF PARENT_SCOPE)
  set(vues)
  set(pile ${cible})
  while(pile)
    list(POP_FRONT pile c)
    # $<LINK_ONLY:x> et les autres expressions d'une seule cible.
    string(REGEX REPLACE "^\\$<[A-Z_]+:([^>$]+)>$" "\\1" c "${c}")
    if(c IN_LIST vues OR NOT TARGET ${c})
      continue()
    endif()
    list(APPEND vues ${c})
    get_target_property(alias ${c} ALIASED_TARGET)
    if(alias)
      set(c ${alias})
    endif()
    if(c STREQUAL cherchee)
      set(${resultat} ON PARENT_SCOPE)
      return()
    endif()
    foreach(propriete LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(liens ${c} ${propriete})
      if(liens)
        list(APPEND pile ${liens})
      endif()
    endforeach()
  endwhile()
endfunction()

# Après tous les dossiers : chaque cible prend la précompilation de ses options.
function(quorel_entetes_precompiles)
  if(NOT TARGET quorel_pch_code)
    return()
  endif()
  get_property(visuels GLOBAL PROPERTY QUOREL_DOSSIERS_VISUELS)
  set(dossiers ${PROJECT_SOURCE_DIR})
  set(racine_tests ${PROJECT_SOURCE_DIR}/tests)
  while(dossiers)
    list(POP_FRONT dossiers dossier)
    get_directory_property(sous DIRECTORY ${dossier} SUBDIRECTORIES)
    list(APPEND dossiers ${sous})
    # Un dossier visuel l'est pour ses sous-dossiers.
    if(dossier IN_LIST visuels)
      list(APPEND visuels ${sous})
    endif()
    cmake_path(IS_PREFIX racine_tests ${dossier} NORMALIZE dans_tests)
    get_directory_property(cibles DIRECTORY ${dossier} BUILDSYSTEM_TARGETS)
    foreach(cible IN LISTS cibles)
      get_target_property(type ${cible} TYPE)
      get_target_property(du_projet ${cible} QUOREL_CIBLE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR NOT du_projet OR cible MATCHES "^quorel_pch_")
        continue()
      endif()
      get_target_property(sources ${cible} SOURCES)
      list(FILTER sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
      if(NOT sources)
        continue()
      endif()
      get_target_property(visuel ${cible} QUOREL_VISUEL)
      set(pch quorel_pch_code)
      if(dans_tests)
        # Une aide des tests sans GoogleTest n'en a pas les macros.
        quorel_lie_a(${cible} GTest::gtest avec_gtest)
        if(NOT avec_gtest)
          continue()
        endif()
        set(pch quorel_pch_tests)
      endif()
      if((visuel OR dossier IN_LIST visuels) AND TARGET ${pch}_visuel)
        # Une cible d'un dossier visuel qui ne lie pas Qt Widgets n'a ni ses
        # macros ni les options du code non visuel : sans précompilation.
        quorel_lie_a(${cible} Qt6::Widgets avec_widgets)
        if(NOT avec_widgets)
          continue()
        endif()
        string(APPEND pch _visuel)
      endif()
      target_precompile_headers(${cible} REUSE_FROM ${pch})
      # L'en-tête du JSON y déclare ses instanciations : elles sont dans LecteurJson.
      target_link_libraries(${cible} PRIVATE LecteurJson)
      # Les dossiers d'en-têtes de la précompilation : refusée, elle se relit.
      get_target_property(bibliotheques ${pch} QUOREL_PCH_BIBLIOTHEQUES)
      foreach(bibliotheque IN LISTS bibliotheques)
        target_include_directories(${cible} SYSTEM PRIVATE
          $<TARGET_PROPERTY:${bibliotheque},INTERFACE_INCLUDE_DIRECTORIES>)
      endforeach()
    endforeach()
  endwhile()
endfunction()
