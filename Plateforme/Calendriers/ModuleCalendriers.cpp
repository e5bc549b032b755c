// Le module des calendriers du bureau : le programme le charge à la demande,
// pour ne pas lier toute la pile des calendriers à son lancement.

#include "Plateforme/Calendriers/MagasinDAgenda.h"

#include <QtCore/QtGlobal>

extern "C" Q_DECL_EXPORT Plateforme::MagasinDAgenda* quorel_magasin_dagenda() {
    static Plateforme::MagasinDAgendaDuBureau bureau;
    return &bureau;
}
