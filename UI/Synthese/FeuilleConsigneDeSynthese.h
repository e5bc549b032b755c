#pragma once
// La feuille « Consigne de synthèse » : la consigne de l'utilisateur, lue et
// enregistrée sur le service ; vide, elle rend la main à celle de Quorel.

#include "UI/Cadres/Ecrans.h"

#include <optional>

class API;
class SaisieDeFeuille;

class FeuilleConsigneDeSynthese final {
public:
    static inline const QString titre = QStringLiteral("Consigne de synthèse");
    static inline const QString sousTitre = QStringLiteral(
        "Ce que le bouton Synthèse rédige à partir de vos réunions et de vos notes. Votre consigne remplace celle de "
        "Quorel.");
    static FeuilleFormulaire* creer(API* api, QWidget* parent = nullptr);
    static SaisieDeFeuille* saisieDe(const QWidget* feuille);
};
