/*
 * Wraps the instruction section, without its own heading, in a sheet and finds it again from that
 * sheet.
 */
#include "UI/Synthese/FeuilleConsigneDeSynthese.h"

#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Synthese/ConsigneDeSyntheseSection.h"

FeuilleQuorel* FeuilleConsigneDeSynthese::creer(API* api, QWidget* parent) {
    auto* section = new ConsigneDeSyntheseSection(api, false);
    auto* f = new FeuilleQuorel(titre, sousTitre, std::nullopt, nullptr, std::nullopt, nullptr, std::nullopt,
                                TailleDeFeuille::moyenne, true, Detentes{Detente::grande()}, section, parent);
    f->setObjectName(QStringLiteral("feuilleConsigneDeSynthese"));
    return f;
}

ConsigneDeSyntheseSection* FeuilleConsigneDeSynthese::sectionDe(const QWidget* feuille) {
    // The search needs both the class and the object name, which the section's constructor sets; a
    // null sheet gives null.
    return feuille ? feuille->findChild<ConsigneDeSyntheseSection*>(QStringLiteral("consigneDeSynthese")) : nullptr;
}
