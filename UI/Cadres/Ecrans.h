#pragma once
// Les cadres des écrans : l'écran poussé (en-tête, puis une colonne lisible
// qui défile), l'écran d'entrée de la connexion et du démarrage (logotype,
// titre, introduction, contenu, centrés à une largeur étroite), la feuille
// de formulaire, et la note de pied, centrée dans les écrans d'entrée.

#include "EnteteEcran.h"
#include "FeuilleQuorel.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class DefilementCentre;
class QScrollArea;
class QVBoxLayout;
class Texte;

class EcranPousse final : public QWidget {
    Q_OBJECT
public:
    EcranPousse(QString titre, std::optional<QString> aide, TirerPourRafraichir::Action rafraichir,
                QWidget* contenu = nullptr, QWidget* parent = nullptr);
    // La colonne du contenu (14 points entre les éléments).
    void ajouter(QWidget* w);
    // Le titre de l'en-tête, et le nom de l'écran.
    void definirTitre(const QString& titre);
    QVBoxLayout* colonne() const { return colonne_; }
    EnteteEcran* entete() const { return entete_; }
    QScrollArea* defilement() const { return defilement_; }
    TirerPourRafraichir* rafraichissement() const { return rafraichir_; }
    static constexpr double largeurLisible = 768;

private:
    EnteteEcran* entete_;
    QScrollArea* defilement_;
    QVBoxLayout* colonne_;
    TirerPourRafraichir* rafraichir_;
};

class EcranDEntree final : public QWidget {
    Q_OBJECT
public:
    EcranDEntree(std::optional<QString> titre, std::optional<QString> intro, QWidget* contenu = nullptr,
                 QWidget* parent = nullptr);
    // Le contenu, sous l'en-tête (18 points entre les éléments).
    void ajouter(QWidget* w);
    QVBoxLayout* colonne() const { return colonne_; }
    QWidget* logotype() const { return logotype_; }
    Texte* titre() const { return titre_; }
    Texte* intro() const { return intro_; }
    DefilementCentre* defilement() const { return defilement_; }
    int margeSousLogotype() const;
    static constexpr double largeurLisible = 384;

private:
    DefilementCentre* defilement_;
    QVBoxLayout* colonne_;
    QWidget* logotype_;
    QVBoxLayout* logo_;
    Texte* titre_ = nullptr;
    Texte* intro_ = nullptr;
};

class FeuilleFormulaire final : public FeuilleDeDialogue {
    Q_OBJECT
public:
    // `fermer` : la croix et le bouton d'annulation ; `action` : le bouton qui confirme, Entrée et Ctrl+Entrée.
    FeuilleFormulaire(QString titre, std::optional<QString> sousTitre, TailleDeFeuille taille, QString actionTitre,
                      bool actionActive, bool enCours, std::optional<QString> annulerTitre,
                      std::optional<QString> indication, bool destructif, bool aValider, Detentes detentes,
                      std::function<void()> fermer, std::function<void()> action, QWidget* contenu,
                      QWidget* parent = nullptr);
    void definirActionActive(bool active);
    void definirEnCours(bool enCours);
    void definirActionTitre(const QString& titre);
    CorpsDeFeuille* corps() const { return corps_; }
    TailleDeFeuille taille() const { return taille_; }

private:
    CorpsDeFeuille* corps_;
    TailleDeFeuille taille_;
};

namespace NoteDePied {
// La note de pied qui suit le cadre : centrée dans un écran d'entrée, alignée à gauche ailleurs.
Texte* creer(const QString& texte, QWidget* parent = nullptr);
}  // namespace NoteDePied
