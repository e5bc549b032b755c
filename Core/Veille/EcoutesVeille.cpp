/*
 * Watches which other processes are recording and wakes its owner when that may have changed.
 * Sound events and a one-second poll both lead to a queued call on the context's thread; the call
 * carries no data. Callbacks hold the object weakly, so pending ones do nothing after its
 * destruction.
 */
#include "Core/Veille/EcoutesVeille.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QMetaObject>

Q_DECLARE_LOGGING_CATEGORY(journalVeille)

std::shared_ptr<EcoutesVeille> EcoutesVeille::creer(std::shared_ptr<Plateforme::Son> son, std::int32_t pidQuorel,
                                                    QObject* contexte, std::function<void()> reveil) {
    return std::shared_ptr<EcoutesVeille>(new EcoutesVeille(std::move(son), pidQuorel, contexte, std::move(reveil)));
}

EcoutesVeille::EcoutesVeille(std::shared_ptr<Plateforme::Son> son, std::int32_t pidQuorel, QObject* contexte,
                             std::function<void()> reveil)
    : son_(std::move(son)),
      pidQuorel_(pidQuorel),
      contexte_(contexte),
      reveil_(std::move(reveil)),
      file_(QStringLiteral("fr.quorel.veille")) {}

// Both sources are released before the queue closes, so they stop feeding it first.
EcoutesVeille::~EcoutesVeille() {
    abonnement_.reset();
    sondage_.reset();
    file_.fermer();
}

std::optional<std::set<std::uint32_t>> EcoutesVeille::processusAuMicro(const Plateforme::Son& son,
                                                                       std::int32_t pidQuorel) {
    const auto etat = son.etat();
    // An unreadable state gives nullopt, which differs from an empty set: the latter means nobody
    // is recording.
    if (!etat || !etat->connecte)
        return std::nullopt;
    std::set<std::uint32_t> r;
    for (const auto& p : etat->processus) {
        if (p.pid == pidQuorel)
            continue;
        for (const auto& f : p.flux)
            if (!f.sortie && f.enMarche && !f.surveillance) {
                // The set holds object identifiers; the pid serves just to exclude our own
                // process. One matching stream is enough.
                r.insert(p.objet);
                break;
            }
    }
    return r;
}

void EcoutesVeille::reveiller() {
    if (!contexte_)
        return;
    QMetaObject::invokeMethod(
        contexte_.data(),
        [faible = weak_from_this()] {
            if (auto soi = faible.lock(); soi && soi->reveil_)
                soi->reveil_();
        },
        Qt::QueuedConnection);
}

void EcoutesVeille::installerEcoutes() {
    if (!abonnement_) {
        // Une seule écoute couvre les appareils et les processus : le
        // serveur de son n'a pas d'écoute par objet.
        std::weak_ptr<EcoutesVeille> faible = weak_from_this();
        abonnement_ = son_->ecouter([faible](const Plateforme::EvenementSon& e) {
            auto soi = faible.lock();
            if (!soi)
                return;
            using G = Plateforme::EvenementSon::Genre;
            const bool parlant = e.genre == G::listeProcessus || e.genre == G::processus ||
                                 (e.genre == G::appareil && e.propriete == Plateforme::ProprieteSon::marche) ||
                                 e.genre == G::serviceRedemarre;
            // The event is handed to the queue rather than treated in the sound layer's callback.
            if (parlant)
                soi->file_.executer([faible] {
                    if (auto s = faible.lock())
                        s->reveiller();
                });
        });
    }
    if (!ecoutesSignalees_) {
        ecoutesSignalees_ = true;
        const auto etat = son_->etat();
        qCInfo(journalVeille).noquote() << QStringLiteral(
                                               "veille des réunions : %1 appareil(s), %2 processus audio écoutés")
                                               .arg(etat ? etat->appareils.size() : 0)
                                               .arg(etat ? etat->processus.size() : 0);
    }
}

void EcoutesVeille::demarrerSondage() {
    if (sondage_)
        return;
    programmerSondage();
}

void EcoutesVeille::programmerSondage() {
    std::weak_ptr<EcoutesVeille> faible = weak_from_this();
    sondage_ = file_.programmer(1000, [faible] {
        if (auto soi = faible.lock()) {
            soi->sonder();
            // Each timer fires once and is rearmed after the poll, so polls do not overlap. An
            // empty sondage_ means arreter was called, and the chain ends.
            if (soi->sondage_)
                soi->programmerSondage();
        }
    });
}

void EcoutesVeille::sonder() {
    const auto e = processusAuMicro(*son_, pidQuorel_);
    Signature s{e.has_value(), e.value_or(std::set<std::uint32_t>{})};
    // The first poll records a baseline without waking anyone. Afterwards, going from {7} to {7,
    // 9}, or from readable to unreadable, counts as a change.
    const bool change = derniereSignature_ && !(*derniereSignature_ == s);
    derniereSignature_ = std::move(s);
    if (change)
        reveiller();
}

void EcoutesVeille::arreter() {
    sondage_.reset();
    // Forgetting the signature makes the first poll after a restart a new baseline instead of a
    // comparison with old data.
    derniereSignature_.reset();
    abonnement_.reset();
}
