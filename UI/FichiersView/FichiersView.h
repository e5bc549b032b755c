#pragma once
// La page « Mes fichiers » : les documents produits par l'assistant, dans
// une carte, 30 par page, avec le total ; chaque rangée offre l'aperçu, le
// téléchargement (ou le PDF), et la suppression après confirmation. Elle
// dessine un `FichiersModele`, qui porte les lectures et les téléchargements.

#include "Core/FeuillesDuChat/FichiersModele.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class BoutonCompact;
class BoutonDiscret;
class BoutonRond;
class EcranPousse;
class QHBoxLayout;
class Texte;
template <typename V>
class ChargeDe;

// La vignette d'une rangée, bouton qui ouvre l'aperçu.
class BoutonVignetteFichier final : public BoutonBase {
    Q_OBJECT
public:
    BoutonVignetteFichier(const GeneratedFile& fichier, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

class BoutonReprendreFichier;

class RangeeFichier final : public QWidget {
    Q_OBJECT
public:
    static constexpr int largeurMinimaleDuNom = 140;
    RangeeFichier(GeneratedFile fichier, FichiersModele* modele, std::function<void()> voir,
                  std::function<void()> supprimer, QWidget* parent = nullptr);

    const GeneratedFile& fichier() const { return fichier_; }
    // Vrai sur une ligne (avec « Voir ») ; faux : les actions sous l'identité.
    bool large() const { return large_; }
    // La plus petite largeur où tout tient sur une ligne.
    int largeurDeLaLigne() const;
    BoutonVignetteFichier* vignette() const { return vignette_; }
    BoutonCompact* voir() const { return voir_; }
    BoutonCompact* telecharger() const { return telecharger_; }
    BoutonRond* partager() const { return partager_; }
    BoutonReprendreFichier* reprendre() const { return reprendre_; }
    BoutonRond* supprimer() const { return supprimer_; }
    Texte* meta() const { return meta_; }
    QWidget* progression() const { return progression_; }
    Texte* preparation() const { return preparation_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void disposer(bool large);
    void suivreTelechargement();

    GeneratedFile fichier_;
    QPointer<FichiersModele> modele_;
    bool large_ = true;
    QHBoxLayout* haut_;
    QHBoxLayout* bas_;
    QWidget* identite_;
    QWidget* actions_;
    BoutonVignetteFichier* vignette_;
    BoutonCompact* voir_;
    BoutonCompact* telecharger_;
    BoutonRond* partager_;
    BoutonReprendreFichier* reprendre_ = nullptr;
    BoutonRond* supprimer_;
    QWidget* boutons_;
    QWidget* progression_;
    QWidget* rouet_;
    Texte* preparation_;
    Texte* meta_;
};

class FichiersView final : public QWidget {
    Q_OBJECT
public:
    static inline const QString titre = QStringLiteral("Mes fichiers");
    static inline const QString aide = QStringLiteral(
        "Les documents que vous avez produits dans vos conversations. Ils vous sont personnels : les "
        "autres personnes de l'organisation n'y ont pas accès.");
    static inline const QString vide = QStringLiteral(
        "Aucun fichier pour l'instant. Les classeurs, documents et pages produits par l'assistant "
        "apparaîtront ici.");
    static QString descriptionDeSuppression(const GeneratedFile& f);

    explicit FichiersView(Session& session, QWidget* parent = nullptr);

    FichiersModele* modele() const { return modele_; }
    EcranPousse* ecran() const { return ecran_; }
    QList<RangeeFichier*> rangees() const;
    BoutonDiscret* afficherPlus() const { return plus_; }
    Liaison<std::optional<GeneratedFile>>& aSupprimer() { return aSupprimer_; }
    // L'aperçu de ce fichier, en feuille.
    void voir(const GeneratedFile& f);

protected:
    void showEvent(QShowEvent*) override;

private:
    QWidget* contenu(const FichiersModele::Liste& liste);
    void suivreLaSuite();

    FichiersModele* modele_;
    EcranPousse* ecran_;
    ChargeDe<FichiersModele::Liste>* charge_;
    QPointer<BoutonDiscret> plus_;
    Liaison<std::optional<GeneratedFile>> aSupprimer_;
    Liaison<std::optional<QString>> fichierLocal_;
};
