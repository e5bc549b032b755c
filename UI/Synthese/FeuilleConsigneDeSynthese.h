#pragma once
// La feuille « Consigne de synthèse » : la section de la consigne, sans son
// titre ; l'enregistrement et le retour au défaut se font dans la section, la
// fermeture n'enregistre rien.

#include "UI/Cadres/FeuilleQuorel.h"

class API;
class ConsigneDeSyntheseSection;

class FeuilleConsigneDeSynthese final {
public:
    static inline const QString titre = QStringLiteral("Consigne de synthèse");
    static inline const QString sousTitre = QStringLiteral(
        "Ce que le bouton Synthèse rédige à partir de vos réunions et de vos notes. Votre consigne remplace celle de "
        "Quorel.");
    static FeuilleQuorel* creer(API* api, QWidget* parent = nullptr);
    static ConsigneDeSyntheseSection* sectionDe(const QWidget* feuille);
};
