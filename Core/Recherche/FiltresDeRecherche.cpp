#include "Core/Recherche/FiltresDeRecherche.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Recherche.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"

FiltresDeRecherche::FiltresDeRecherche(API* api, QObject* parent) : QObject(parent), api_(api) {}

QCoro::Task<> FiltresDeRecherche::charger() {
    if (!api_)
        co_return;
    QPointer<FiltresDeRecherche> moi(this);
    auto lu = co_await essayer(api_->facettes(this, API::DemandeFacettes{}));
    if (!moi || lu.annulee())
        co_return;
    if (!lu) {
        bool toast = false;
        const QString message = lu.texte().value_or(QString());
        etat_ = etat_.apresEchec(message, &toast);
        if (toast)
            Toasts::partage().poser({.texte = message, .nature = Toasts::Nature::erreur});
        emit change();
        co_return;
    }
    etat_ = Chargement<FacettesRecherche>::pret(std::move(*lu));
    emit change();
}

bool FiltresDeRecherche::actif(const QString& cle, const QString& valeur) const {
    return filtres_.contains(ChoixFacette{cle, valeur});
}

void FiltresDeRecherche::basculer(const QString& cle, const QString& valeur) {
    const ChoixFacette choix{cle, valeur};
    if (filtres_.contains(choix))
        filtres_.removeAll(choix);
    else
        filtres_.append(choix);
    emit change();
}

std::optional<QString> FiltresDeRecherche::libelleToutEffacer() const {
    if (filtres_.isEmpty())
        return std::nullopt;
    return QStringLiteral("Tout effacer (%1)").arg(filtres_.size());
}

void FiltresDeRecherche::toutEffacer() {
    filtres_.clear();
    emit change();
}

void FiltresDeRecherche::deployer(const QString& cle) {
    if (deployee_ == cle)
        deployee_.reset();
    else
        deployee_ = cle;
    emit change();
}

void FiltresDeRecherche::replierTout() {
    if (!deployee_)
        return;
    deployee_.reset();
    emit change();
}

QList<FiltresDeRecherche::Facette> FiltresDeRecherche::cochables(const QList<Facette>& facettes) {
    QList<Facette> r;
    for (const auto& f : facettes)
        if (!f.values.isEmpty())
            r.append(f);
    return r;
}

std::optional<QString> FiltresDeRecherche::texteVide(const FacettesRecherche& f) {
    if (!cochables(f.shared).isEmpty() || !cochables(f.others).isEmpty())
        return std::nullopt;
    return f.shared.isEmpty() && f.others.isEmpty() ? aucuneFacette : sansValeurs;
}
