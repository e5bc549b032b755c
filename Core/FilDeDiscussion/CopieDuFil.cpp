/*
 * Waits for the service's conversion before touching the clipboard, so the former content stays
 * until then and is replaced once, by the converted pair or the raw text.
 */
#include "Core/FilDeDiscussion/CopieDuFil.h"

#include "Core/API/API.h"
#include "Core/API/Familles/EspaceDeTravail.h"
#include "Core/Issue.h"
#include "Plateforme/PressePapiers/PressePapiers.h"

QCoro::Task<> CopieDuFil::copierAvecMiseEnForme(API& api, QObject* proprietaire, QString texte) {
    const auto copie = co_await essayer(api.copieDeReponse(proprietaire, texte));
    auto& pp = Plateforme::PressePapiers::courant();
    if (copie && !copie->texte.isEmpty())
        pp.ecrireMiseEnForme(copie->texte, copie->html);
    else
        pp.ecrireTexte(texte);
}
