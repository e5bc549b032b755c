/*
 * Serves the mute state from a process-wide cache backed by JSON in the settings. The first call
 * to sourdines fills the cache through lireSourdines, which converts the old name list when no
 * document exists; poser replaces the cache, writes, then notifies. The cache has no lock, which
 * is why calls must stay on one thread.
 */
#include "Core/Captation/MagasinSourdines.h"

#include "Core/Captation/Regles.h"
#include "Core/Defauts.h"
#include "Core/Journal.h"
#include "Core/Notifications.h"

#include <QtCore/QStringList>

namespace Captation {

const QString MagasinSourdines::cle = QStringLiteral("quorel.veille.sourdines");
const QString MagasinSourdines::cleAncienne = QStringLiteral("quorel.veille.applicationsMuettes");
const QString MagasinSourdines::notification = QStringLiteral("quorel.veille.sourdinesChangees");

namespace {

// An empty optional means that nothing has been read yet, which differs from a state that was read
// and mutes nothing.
std::optional<EtatSourdines>& cache() {
    static std::optional<EtatSourdines> c;
    return c;
}

// L'ancienne liste de noms ; vide quand elle manque ou n'est pas une liste de
// textes. Les réglages rendent une liste d'un seul nom comme un texte.
std::vector<QString> ancienneListe() {
    const auto v = Defauts::standard().valeur(MagasinSourdines::cleAncienne);
    if (!v)
        return {};
    if (v->typeId() == QMetaType::QString)
        return {v->toString()};
    if (v->typeId() == QMetaType::QStringList) {
        const auto l = v->toStringList();
        return {l.begin(), l.end()};
    }
    if (v->typeId() == QMetaType::QVariantList) {
        std::vector<QString> noms;
        for (const auto& e : v->toList()) {
            // One element that is not text discards the whole list; a partial list is never
            // returned.
            if (e.typeId() != QMetaType::QString)
                return {};
            noms.push_back(e.toString());
        }
        return noms;
    }
    return {};
}

}  // namespace

// A stored document takes precedence even when it can't be decoded: the empty state is returned,
// the stored bytes are left alone and the old list is not consulted.
EtatSourdines MagasinSourdines::lireSourdines() {
    if (const auto v = Defauts::standard().valeur(cle)) {
        const QByteArray donnees = v->toByteArray();
        try {
            const auto json = Json::lire(donnees);
            EtatSourdines etat;
            Json::decoder(json, etat);
            return etat;
        } catch (const std::exception&) {
            qCCritical(lcVeille).noquote()
                << QStringLiteral("sourdines illisibles (%1) : aucune n'est appliquée").arg(cle);
            return {};
        }
    }
    EtatSourdines etat;
    etat.heritees = ancienneListe();
    etat = Regles::migrerSourdines(std::move(etat), {});
    // The old key is removed only after the new document has been handed to the settings. If
    // encoding fails, the names stay there and the next read converts them again.
    if (ecrire(etat))
        Defauts::standard().supprimer(cleAncienne);
    return etat;
}

// Returns false only when encoding throws, in which case the settings are not touched.
bool MagasinSourdines::ecrire(const EtatSourdines& etat) {
    QByteArray donnees;
    try {
        Json::Valeur v;
        Json::encoder(v, etat);
        donnees = QByteArray::fromStdString(v.dump());
    } catch (const std::exception&) {
        return false;
    }
    Defauts::standard().ecrire(cle, donnees);
    return true;
}

EtatSourdines MagasinSourdines::sourdines() {
    if (!cache())
        cache() = lireSourdines();
    return *cache();
}

void MagasinSourdines::poser(const EtatSourdines& etat) {
    // This has to be a copy: cache() returns a reference, and the next line overwrites what it
    // refers to.
    const auto avant = cache();
    cache() = etat;
    ecrire(etat);
    // If nothing had been read before, there is no state to compare with and the notification is
    // posted anyway. It comes after the cache update, so an observer that calls sourdines gets the
    // new state.
    if (!avant || *avant != etat)
        CentreNotifications::defaut().poster(notification);
}

// Never triggers a read. The reference is to the live cache, so its content changes with the next
// poser or oublierCache.
const std::optional<EtatSourdines>& MagasinSourdines::sourdinesLues() {
    return cache();
}

void MagasinSourdines::oublierCache() {
    cache().reset();
}

}  // namespace Captation
