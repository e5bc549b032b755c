/*
 * Maps destination cases to the factories that build their screens, with a titled empty frame as
 * the fallback. ecran looks up the factory, calls it, and builds the frame when there is none or
 * when it returns null. brancher wraps a factory without pieces into one that ignores them, so a
 * single table serves both forms.
 */
#include "EcransDeDestination.h"

#include "UI/Cadres/EcranRacineFlottant.h"
#include "UI/Cadres/Ecrans.h"

#include "Core/Session/Session.h"

#include <QtCore/QHash>
#include <QtWidgets/QWidget>

using Cas = DestinationLaterale::Cas;

namespace {

// Built on the first call, so a factory can be registered even from another file's static
// initialiser, before main.
QHash<int, EcransDeDestination::FabriqueAvecPieces>& fabriques() {
    static QHash<int, EcransDeDestination::FabriqueAvecPieces> f;
    return f;
}

// Asks the session for the name, which provisoire does not do. A conversation that is unknown or
// has no title gives "Discussion"; an unknown project falls through to the title of its row.
QString titreDans(const DestinationLaterale& d, const Session& session) {
    if (d.est(Cas::conversation)) {
        for (const auto& c : session.conversations())
            if (c.id == d.id)
                return c.title.value_or(QStringLiteral("Discussion"));
        return QStringLiteral("Discussion");
    }
    if (d.est(Cas::projet))
        if (const auto p = session.projetConnu(d.id))
            return p->name;
    return RangeesLaterales::titre(d);
}

}  // namespace

void EcransDeDestination::brancher(Cas cas, Fabrique fabrique) {
    // An empty function wrapped in the lambda below would count as a valid factory and fail when
    // called; passing nullptr removes the entry instead.
    if (!fabrique)
        return brancherAvecPieces(cas, nullptr);
    brancherAvecPieces(cas, [f = std::move(fabrique)](const DestinationLaterale& d, Session& s,
                                                      const QList<PieceJointe>&, QWidget* parent) {
        return f(d, s, parent);
    });
}

void EcransDeDestination::brancherAvecPieces(Cas cas, FabriqueAvecPieces fabrique) {
    if (fabrique)
        fabriques().insert(int(cas), std::move(fabrique));
    else
        fabriques().remove(int(cas));
}

QList<Cas> EcransDeDestination::provisoires() {
    QList<Cas> l;
    for (Cas c : Destinations::tousLesCas())
        if (!fabriques().contains(int(c)))
            l << c;
    return l;
}

QWidget* EcransDeDestination::ecran(const DestinationLaterale& d, Session& session, const QList<PieceJointe>& pieces,
                                    QWidget* parent) {
    // value() gives an empty function for a missing case, so one test covers the unregistered
    // destination.
    if (const auto f = fabriques().value(int(d.cas)))
        if (QWidget* w = f(d, session, pieces, parent))
            return w;
    QWidget* w = provisoireTitre(titreDans(d, session), QStringLiteral("destination:") + d.genre(), parent);
    const bool conversation =
        d.est(Cas::nouvelleConversation) || d.est(Cas::nouvelleConversationDans) || d.est(Cas::conversation);
    if (conversation)
        w->setProperty("piecesInitiales", int(pieces.size()));
    return w;
}

QWidget* EcransDeDestination::provisoire(const DestinationLaterale& d, QWidget* parent) {
    return provisoireTitre(RangeesLaterales::titre(d), QStringLiteral("destination:") + d.genre(), parent);
}

QWidget* EcransDeDestination::provisoireTitre(const QString& titre, const QString& nom, QWidget* parent) {
    auto* vide = new QWidget;
    auto* ecran = new EcranRacineFlottant(titre, std::nullopt, {}, 0, nullptr, nullptr, nullptr, vide, parent);
    ecran->setObjectName(nom);
    return ecran;
}

QWidget* EcransDeDestination::provisoireDeFeuille(const QString& titre, QWidget* parent) {
    auto* ecran = new EcranPousse(titre, std::nullopt, {}, nullptr, parent);
    ecran->setObjectName(QStringLiteral("feuille:") + titre);
    return ecran;
}
