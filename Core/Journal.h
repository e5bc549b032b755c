#pragma once
// Les catégories du journal, sous "fr.quorel.assistant", une par composant.
// Les données de l'utilisateur n'y entrent qu'à travers `Journal::prive`
// (masquées sauf si QUOREL_JOURNAL_DETAILLE=1) ; un secret n'y entre jamais,
// son empreinte (Empreinte.h) le remplace.

#include <QtCore/QLoggingCategory>
#include <QtCore/QString>

Q_DECLARE_LOGGING_CATEGORY(lcApi)
Q_DECLARE_LOGGING_CATEGORY(lcSession)
Q_DECLARE_LOGGING_CATEGORY(lcCaptation)
Q_DECLARE_LOGGING_CATEGORY(lcQuiParle)
Q_DECLARE_LOGGING_CATEGORY(lcVeille)

namespace Journal {
QString prive(const QString& donnee);
}
