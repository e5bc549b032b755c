// Les réglages de la veille, sans son moteur : le programme les lit et les
// écrit avant que le module des réunions ne soit chargé.
#include "Core/Captation/MagasinSourdines.h"
#include "Core/Defauts.h"
#include "Core/Veille/VeilleReunions.h"

namespace {

// Un booléen rangé ; absent ou autre chose : vrai.
bool reglage(const QString& cle) {
    const auto v = Defauts::standard().valeur(cle);
    if (!v)
        return true;
    if (v->typeId() == QMetaType::Bool)
        return v->toBool();
    const auto t = v->toString();
    if (t == u"true")
        return true;
    if (t == u"false")
        return false;
    return true;
}

const QString cleActive = QStringLiteral("quorel.proposerEnregistrement");

}  // namespace

std::function<void(bool)>& VeilleReunions::basculeDeLaVeille() {
    static std::function<void(bool)> bascule;
    return bascule;
}

bool VeilleReunions::active() {
    return reglage(cleActive);
}

void VeilleReunions::definirActive(bool active) {
    Defauts::standard().ecrire(cleActive, active);
    if (const auto& bascule = basculeDeLaVeille())
        bascule(active);
}

bool VeilleReunions::ouvrirLaVisio() {
    return reglage(QStringLiteral("quorel.ouvrirLaVisio"));
}

Captation::EtatSourdines VeilleReunions::sourdines() {
    return Captation::MagasinSourdines::sourdines();
}

void VeilleReunions::definirSourdines(const Captation::EtatSourdines& etat) {
    Captation::MagasinSourdines::poser(etat);
}

void VeilleReunions::reproposer(const Captation::CleApplication& cle) {
    auto etat = sourdines();
    std::erase_if(etat.sourdines, [&](const Captation::Sourdine& s) { return s.cle == cle; });
    definirSourdines(etat);
}

void VeilleReunions::reproposerHeritee(const QString& nom) {
    auto etat = sourdines();
    std::erase(etat.heritees, nom);
    definirSourdines(etat);
}
