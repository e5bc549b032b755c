// Le module des réunions : le programme le charge après sa première image et
// lui demande de brancher ses réunions (le programme les défait à sa sortie).

#include "UI/Application/ReunionsDuProgramme.h"

#include <QtCore/QtGlobal>

extern "C" Q_DECL_EXPORT QObject* quorel_brancher_les_reunions(QObject*) {
    auto* reunions = new ReunionsDuProgramme;
    reunions->brancher();
    return reunions;
}
