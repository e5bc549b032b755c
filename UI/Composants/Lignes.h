/*
 * Declares rows and marks that show a state given by their caller. A click on a row goes out
 * through a std::function, which may be empty, and the rows don't decide their own value. The
 * widgets are built once from their arguments; those whose state can change later have a definir
 * method that stores it and gets it repainted. Child widgets and animators belong to their Qt
 * parent, so the raw pointers kept here are not deleted by hand.
 */
#pragma once
// Les rangées des réglages et des choix : information, bascule (avec
// l'interrupteur de l'application), navigation et choix coché ; et les
// petites marques : pilule de projet, pastilles d'état et de conversation.

#include "Boutons.h"
#include "Core/Apparence/Format.h"
#include "Core/Apparence/Picto.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

// Only pointers to Animateur and LigneAdaptative are stored below, so these declarations are
// enough here.
class Animateur;
class LigneAdaptative;
class Texte;

// Display only: it handles no mouse event and emits no signal of its own. The row around it takes
// the click and calls definirActif.
class Interrupteur final : public QWidget {
    Q_OBJECT
public:
    explicit Interrupteur(bool actif, QWidget* parent = nullptr);
    void definirActif(bool actif);
    // Gives the new state as soon as it is set, while position() may still be sliding towards it.
    bool actif() const { return actif_; }
    // 0 : à gauche (éteint) ; 1 : à droite (allumé).
    double position() const;
    QSize sizeHint() const override { return {40, 24}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool actif_;
    Animateur* anime_;
};

class LigneInfo final : public QWidget {
    Q_OBJECT
public:
    LigneInfo(std::optional<Picto> picto, QString titre, QString valeur, QWidget* parent = nullptr);
    LigneAdaptative* ligne() const { return ligne_; }

private:
    LigneAdaptative* ligne_;
};

class LigneBascule final : public BoutonBase {
    Q_OBJECT
public:
    LigneBascule(std::optional<Picto> picto, QString titre, std::optional<QString> note, bool actif,
                 std::function<void(bool)> basculer, QWidget* parent = nullptr);
    void definirActif(bool actif);
    Interrupteur* interrupteur() const { return interrupteur_; }
    QSize sizeHint() const override;
    // Tells the parent layout to ask heightForWidth, since a wrapped note makes the row taller
    // when it gets narrower.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    bool actif_;
    Interrupteur* interrupteur_;
};

class LigneNavigation final : public BoutonBase {
    Q_OBJECT
public:
    LigneNavigation(std::optional<Picto> picto, QString titre, std::optional<QString> valeur, bool destructif,
                    bool mene, std::function<void()> action, QWidget* parent = nullptr);
    bool chevron() const { return chevron_ != nullptr; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QWidget* chevron_ = nullptr;
};

// The choice is fixed at construction: coche_ has no setter, and the mark, the title's weight and
// the tint all derive from it. Showing another choice takes new rows.
class LigneChoix final : public BoutonBase {
    Q_OBJECT
public:
    LigneChoix(QString titre, std::optional<QString> detail, bool coche, bool teinter, std::function<void()> action,
               QWidget* parent = nullptr);
    QColor fond() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool coche_;
    bool teinter_;
};

class PiluleProjet final : public QWidget {
    Q_OBJECT
public:
    PiluleProjet(QString nom, std::optional<QColor> couleur, QWidget* parent = nullptr);
    QColor encre() const;
    QColor fond() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString nom_;
    // Without a colour, the pill falls back on the theme's wash and its matching ink.
    std::optional<QColor> couleur_;
};

class PastilleEtat final : public QWidget {
    Q_OBJECT
public:
    PastilleEtat(QColor couleur, bool creux, QWidget* parent = nullptr);
    // Takes both values together, so a change of colour and shape needs a single repaint.
    void definir(QColor couleur, bool creux);
    bool creux() const { return creux_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor couleur_;
    bool creux_;
};

// Le battement d'une marque active : son opacité va de 1 à 0,35 et retour,
// 0,9 s par demi-battement, de son apparition jusqu'à ce qu'elle cesse d'être
// active ; immobile à 1 quand le bureau réduit les animations.
class BattementSiEnCours final : public QObject {
    Q_OBJECT
public:
    // vue must not be null: it is used at once, and it becomes the parent, so the beat goes away
    // with the view it animates.
    BattementSiEnCours(QWidget* vue, bool actif);
    void definirActif(bool actif);
    bool bat() const { return bas_; }
    double opacite() const;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void battre();
    QWidget* vue_;
    // actif_ is what the caller wants and bas_ is whether the beat is running; they differ while
    // the view is hidden, when actif_ can be true and bas_ false.
    bool actif_;
    bool bas_ = false;
    Animateur* anime_;
};

// La marque d'état d'une conversation : un point, qui bat pendant une réponse.
class PastilleConversation final : public QWidget {
    Q_OBJECT
public:
    PastilleConversation(Format::EtatConversation etat, std::optional<QString> erreur, QWidget* parent = nullptr);
    void definirEtat(Format::EtatConversation etat, std::optional<QString> erreur = std::nullopt);
    double opacite() const;
    bool bat() const { return battement_->bat(); }
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Format::EtatConversation etat_;
    // Created in the constructor before definirEtat runs, and never null afterwards; opacite() and
    // bat() rely on it without checking.
    BattementSiEnCours* battement_;
};
