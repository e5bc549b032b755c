#include "UI/LectureDeNote/BarriereDeLecture.h"

#include "Plateforme/VueWeb/VueWeb.h"

using Plateforme::DemandeDeNavigation;
using Plateforme::FinDeChargement;

BarriereDeLecture::BarriereDeLecture(Plateforme::VueWeb* vue, QObject* parent) : QObject(parent), vue_(vue) {
    Plateforme::PolitiqueDePage politique;
    QPointer<BarriereDeLecture> moi(this);
    politique.naviguer = [moi](const DemandeDeNavigation& d) { return moi ? moi->naviguer(d) : false; };
    politique.nouvelleFenetre = [moi](const QUrl& adresse) {
        if (moi)
            moi->lienDansUneFenetre(adresse);
    };
    // Aucun champ de fichiers de la page n'est servi ; le menu ne fait que copier.
    politique.choisirDesFichiers = [](const Plateforme::DemandeDeFichiers&) { return QStringList(); };
    politique.menuDeCopie = true;
    vue->poserPolitique(std::move(politique));
    connect(vue, &Plateforme::VueWeb::chargementFini, this, &BarriereDeLecture::fini);
    connect(vue, &Plateforme::VueWeb::rendeurArrete, this, &BarriereDeLecture::rendeurArrete);
}

void BarriereDeLecture::brancher(std::function<void(const CibleDeLienDeLecture&)> surLien,
                                 std::function<void()> surRendue, std::function<void()> surEchec) {
    surLien_ = std::move(surLien);
    surRendue_ = std::move(surRendue);
    surEchec_ = std::move(surEchec);
}

void BarriereDeLecture::charger(const QString& html, const QUrl& base) {
    if (html_ == html)
        return;
    html_ = html;
    base_ = base.isValid() && !base.isEmpty() ? std::optional(base.toString(QUrl::FullyEncoded)) : std::nullopt;
    dejaRecharge_ = false;
    recharger();
}

void BarriereDeLecture::recharger() {
    if (!vue_ || !html_)
        return;
    attendLaPage_ = true;
    enChargement_ = true;
    vue_->chargerPage(*html_, base_ ? QUrl(*base_) : QUrl());
}

std::optional<CibleDeLienDeLecture> BarriereDeLecture::cible(const QUrl& adresse) const {
    if (!base_)
        return std::nullopt;
    return cibleDeLienDeLecture(adresse.toString(QUrl::FullyEncoded), *base_);
}

bool BarriereDeLecture::naviguer(const DemandeDeNavigation& d) {
    // Seul le chargement que la barrière a lancé passe sans examen ; un cadre,
    // un rafraîchissement ou un formulaire est jugé comme le reste.
    if (attendLaPage_ && d.chargementDeLaVue && !d.lien && d.cadrePrincipal) {
        attendLaPage_ = false;
        return true;
    }
    if (d.adresse.isEmpty())
        return false;
    const auto c = cible(d.adresse);
    if (!c)
        return false;
    if (std::holds_alternative<CibleDeLienDeLecture::Ancre>(c->cas))
        return true;
    if (d.lien && !std::holds_alternative<CibleDeLienDeLecture::Refus>(c->cas) && surLien_)
        surLien_(*c);
    return false;
}

void BarriereDeLecture::lienDansUneFenetre(const QUrl& adresse) {
    // Un lien vers une nouvelle fenêtre est un lien cliqué ; aucune fenêtre
    // n'est ouverte, pas même pour une ancre.
    if (adresse.isEmpty())
        return;
    const auto c = cible(adresse);
    if (!c || std::holds_alternative<CibleDeLienDeLecture::Refus>(c->cas) ||
        std::holds_alternative<CibleDeLienDeLecture::Ancre>(c->cas))
        return;
    if (surLien_)
        surLien_(*c);
}

void BarriereDeLecture::fini(const FinDeChargement& fin) {
    if (!enChargement_)
        return;
    // Un chargement arrêté (la barrière a annulé une navigation) n'est pas un échec.
    if (fin.raison == FinDeChargement::Raison::arret)
        return;
    enChargement_ = false;
    if (fin.reussi()) {
        if (surRendue_)
            surRendue_();
    } else if (surEchec_) {
        surEchec_();
    }
}

void BarriereDeLecture::rendeurArrete() {
    if (!html_)
        return;
    if (!dejaRecharge_) {
        dejaRecharge_ = true;
        recharger();
        return;
    }
    // Arrêté de nouveau : la page ne revient pas d'elle-même.
    enChargement_ = false;
    attendLaPage_ = false;
    if (surEchec_)
        surEchec_();
}
