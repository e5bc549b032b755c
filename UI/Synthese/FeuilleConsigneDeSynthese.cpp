#include "UI/Synthese/FeuilleConsigneDeSynthese.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Personnalites.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/ChampFeuille.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

namespace {

QCoro::Task<> lire(QPointer<FeuilleFormulaire> feuille, QPointer<SaisieDeFeuille> saisie, API* api) {
    auto lu = co_await essayer(api->consigneDeSynthese(feuille));
    if (lu.annulee() || !feuille || !saisie)
        co_return;
    if (lu)
        saisie->definirTexte(lu->consigne.value_or(QString()));
    feuille->definirEnCours(false);
    feuille->definirActionActive(lu.reussie());
}

QCoro::Task<> enregistrer(QPointer<FeuilleFormulaire> feuille, QString texte, API* api) {
    feuille->definirEnCours(true);
    auto ecrit = co_await essayer(api->enregistrerConsigneDeSynthese(feuille, texte));
    if (ecrit.annulee() || !feuille)
        co_return;
    feuille->definirEnCours(false);
    if (!ecrit) {
        Toasts::partage().poser({.texte = ecrit.texte().value_or(QString()), .nature = Toasts::Nature::erreur});
        co_return;
    }
    Feuilles::fermer(feuille);
}

}  // namespace

FeuilleFormulaire* FeuilleConsigneDeSynthese::creer(API* api, QWidget* parent) {
    auto* contenu = new QWidget;
    auto* pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(0, 0, 0, 0);
    auto* saisie =
        new SaisieDeFeuille(QStringLiteral("Votre consigne"), QString(), SaisieDeFeuille::Lignes{8, 18}, std::nullopt,
                            true, TypeDeClavier::defaut, Capitalisation::sentences, false, nullptr, contenu);
    saisie->setObjectName(QStringLiteral("consigne"));
    pile->addWidget(saisie);
    auto feuille = std::make_shared<QPointer<FeuilleFormulaire>>();
    auto* f = new FeuilleFormulaire(
        titre, sousTitre, TailleDeFeuille::large, QStringLiteral("Enregistrer"), false, api != nullptr,
        QStringLiteral("Annuler"), std::nullopt, false, true, Detentes{Detente::grande()},
        [contenu] { Feuilles::fermer(contenu); },
        [feuille, saisie, api] {
            if (*feuille && api)
                lancerEnFond(enregistrer(*feuille, saisie->texte(), api));
        },
        contenu, parent);
    *feuille = f;
    if (api)
        lancerEnFond(lire(f, saisie, api));
    return f;
}

SaisieDeFeuille* FeuilleConsigneDeSynthese::saisieDe(const QWidget* feuille) {
    return feuille ? feuille->findChild<SaisieDeFeuille*>(QStringLiteral("consigne")) : nullptr;
}
