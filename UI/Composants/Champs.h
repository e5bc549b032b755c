#pragma once
// Les champs de saisie : le champ de recherche en capsule, le champ de
// texte dans son creux arrondi, le groupe étiqueté ; et les segments.

#include "Boutons.h"
#include "Core/Apparence/Picto.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QRectF>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class PictoVue;
class Texte;
class QPainter;

// La surface en capsule d'un champ : l'aplat, et un filet intérieur d'un point
// (un filet transparent ne se voit pas). Le bureau n'a pas de matière de verre :
// une capsule qui la demande prend aussi son aplat et son filet.
namespace FondCapsule {
void dessiner(QPainter& p, const QRectF& r, const QColor& aplat, const QColor& filet);
}

// Le creux d'un champ de saisie : `carte` arrondi de `rayon`, filet `bordure`
// (teinté du lien quand la saisie a le focus).
namespace CreuxDeChamp {
void dessiner(QPainter& p, const QRectF& r, double rayon, const QWidget* vue, bool focus = false);
}

class ChampRecherche final : public QWidget {
    Q_OBJECT
public:
    ChampRecherche(QString invite, bool enCarte, bool compact, bool focaliseALOuverture, QWidget* parent = nullptr);
    // Les mesures d'une capsule qui n'est ni l'ordinaire ni la compacte.
    struct Mesures {
        int hauteur;
        int marge;
        int espacement;
        double loupe;
        double texte;
        double croix;
        int cadreDeLaCroix;
        QString nomDeLaCroix;
    };
    void definirMesures(const Mesures& m);
    QString texte() const;
    void definirTexte(const QString& t);
    QLineEdit* saisie() const { return saisie_; }
    QAbstractButton* effacer() const { return effacer_; }
    PictoVue* loupe() const { return loupe_; }
    // L'aspect de verre demandé : sans matière de verre ici, la capsule garde son aplat.
    bool verre() const { return verre_; }
    void definirVerre(bool verre) { verre_ = verre; }
    // Un compteur de l'appelant : chaque changement demande le focus.
    void definirTirageDeFocus(int tirage);
    // Le filet de la capsule : `bordure` sur une carte, aucun sinon, le lien au focus.
    QColor filet() const;
    QSize sizeHint() const override;

signals:
    void texteChange(const QString& texte);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    bool enCarte_;
    bool verre_ = false;
    bool compact_;
    double tailleDuTexte_;
    bool focaliseALOuverture_;
    bool focusPose_ = false;
    std::optional<int> tirage_;
    QLineEdit* saisie_;
    PictoVue* loupe_;
    QAbstractButton* effacer_;
    std::unique_ptr<Plateforme::Echeance> ouverture_;
};

class ChampTexte final : public QWidget {
    Q_OBJECT
public:
    // `lignes` : le nombre de lignes visibles (min, max) d'un champ multiligne ; absent : une ligne.
    ChampTexte(QString invite, std::optional<std::pair<int, int>> lignes = std::nullopt, QWidget* parent = nullptr);
    QString texte() const;
    void definirTexte(const QString& t);
    bool multiligne() const { return multi_ != nullptr; }
    QLineEdit* ligne() const { return ligne_; }
    QPlainTextEdit* zone() const { return multi_; }

signals:
    void texteChange(const QString& texte);

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void ajusterHauteur();
    QLineEdit* ligne_ = nullptr;
    QPlainTextEdit* multi_ = nullptr;
    std::optional<std::pair<int, int>> lignes_;
};

class GroupeChamp final : public QWidget {
    Q_OBJECT
public:
    GroupeChamp(std::optional<QString> etiquette, std::optional<QString> note, QWidget* contenu,
                QWidget* parent = nullptr);
};

// L'étiquette d'un champ : 14 medium en `encre`, marquée comme en-tête.
namespace EtiquetteChamp {
Texte* creer(const QString& texte, QWidget* parent = nullptr);
}

// La note sous un champ ou en pied d'écran : 12 regular en `encreTertiaire`.
namespace NoteDePied {
Texte* creer(const QString& texte, bool centree, QWidget* parent = nullptr);
}

namespace ChampEtiquete {
// Un groupe étiqueté autour d'un champ d'une ligne.
GroupeChamp* creer(const QString& titre, const QString& invite, ChampTexte** champ = nullptr,
                   QWidget* parent = nullptr);
}  // namespace ChampEtiquete

class Segments final : public QWidget {
    Q_OBJECT
public:
    struct Choix {
        QVariant valeur;
        QString libelle;
        std::optional<Picto> picto;
    };
    Segments(QList<Choix> choix, QVariant retenu, QWidget* parent = nullptr);
    QVariant retenu() const { return retenu_; }
    void definirRetenu(const QVariant& v);
    QList<QAbstractButton*> boutons() const { return boutons_; }

signals:
    void retenuChange(const QVariant& valeur);

private:
    QList<Choix> choix_;
    QVariant retenu_;
    QList<QAbstractButton*> boutons_;
};
