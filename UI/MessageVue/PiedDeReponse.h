#pragma once
// Le pied d'une réponse : copier (mis en forme), l'ajouter au projet de la
// conversation, l'ajouter à la note, la signaler, puis son coût et son
// empreinte carbone. Les actions absentes ne se montrent pas ; le pied ouvre
// la feuille « Ajouter au projet », l'hôte celle du signalement.

#include "Core/Modeles/Diagnostics/VueSignalements.h"
#include "Core/Modeles/Models/Message.h"
#include "Core/Modeles/Models/Projet.h"
#include "UI/Composants/Liaison.h"
#include "UI/MessageVue/CarteDeRecette.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class BoutonCopier;
class FeuilleLiee;
class QAbstractButton;
class Session;

class PiedDeReponse final : public QWidget {
    Q_OBJECT
public:
    using Signaler = std::function<void(const CibleDeSignalement&)>;
    PiedDeReponse(QString texte, std::optional<Empreinte> empreinte, std::optional<Projet> projet,
                  std::function<void()> ajouterALaNote,
                  std::optional<CibleDeSignalement> signalement, Signaler signaler, VarianteDuFil variante,
                  Session* session, QWidget* parent = nullptr);

    static int margeHaute(VarianteDuFil variante) { return variante == VarianteDuFil::panneau ? 8 : 20; }
    // L'équivalence en voiture : 120 g par kilomètre ; 0 pour une masse négative ou illisible.
    static double kilometres(double co2Grams);
    static QString bulleDuCarbone(double co2Grams);

    BoutonCopier* copier() const { return copier_; }
    // Les boutons d'action, dans l'ordre (copier compris).
    QList<QAbstractButton*> boutons() const { return boutons_; }
    // Le coût et l'empreinte, quand la réponse en a.
    QWidget* cout() const { return cout_; }
    QWidget* carbone() const { return carbone_; }
    // La feuille « Ajouter au projet », quand la conversation a un projet.
    FeuilleLiee* feuillePromotion() const { return feuillePromotion_; }

private:
    BoutonCopier* copier_;
    QList<QAbstractButton*> boutons_;
    QWidget* cout_ = nullptr;
    QWidget* carbone_ = nullptr;
    Liaison<bool> promotion_{false};
    FeuilleLiee* feuillePromotion_ = nullptr;
};
