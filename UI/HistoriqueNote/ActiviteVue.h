#pragma once
// L'onglet « Activité » du volet d'une note et ses pièces : la pastille d'un
// auteur, un extrait teinté, la rangée d'un événement et l'attente. Chaque
// phrase vient du service, déjà écrite : rien n'est rédigé ici.

#include "Core/Apparence/Apparence.h"
#include "Core/Modeles/NotesCollab/HistoriqueDeNote.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <functional>

class API;
class ActiviteDeNoteModele;
class BoutonFeuille;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class Texte;

namespace PiecesDeHistorique {
// Un texte du volet, en plusieurs lignes au besoin.
Texte* texte(const QString& t, double taille, QFont::Weight poids, Role role, QWidget* parent);
// La liste défilante d'un onglet : à côté du contenu, elle prend la place du
// volet ; en feuille, elle veut la hauteur de ses rangées, et la feuille la suit.
QScrollArea* defilement(QWidget* parent);
}  // namespace PiecesDeHistorique

// Un rond aux initiales d'une personne sur sa teinte, ou le pictogramme de
// l'assistant (étincelle) ou du système (rouage) sur le fond des champs.
class PastilleDActeur final : public QWidget {
    Q_OBJECT
public:
    PastilleDActeur(QString nom, QString initiales, QString genre, qint64 couleur, double taille,
                    QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // Les initiales sont montrées (une personne qui en a) ; sinon un pictogramme.
    bool montreLesInitiales() const;
    bool teintee() const;
    // Un anneau de 2 points de ce rôle autour du rond, qui le détache d'un voisin.
    void definirAnneau(Role role) { anneau_ = role; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::optional<Role> anneau_;
    QString initiales_;
    QString genre_;
    qint64 couleur_;
    double taille_;
};

// Un rouet et son libellé, au centre de la place donnée.
class AttenteDeHistorique final : public QWidget {
    Q_OBJECT
public:
    explicit AttenteDeHistorique(const QString& libelle, QWidget* parent = nullptr);
};

// Un extrait d'événement sur un lavis : barré sur le rouge d'un retrait,
// sur le bleu d'information sinon.
class ExtraitVue final : public QWidget {
    Q_OBJECT
public:
    explicit ExtraitVue(const ExtraitDActivite& extrait, QWidget* parent = nullptr);
    bool retrait() const { return retrait_; }
    Texte* texte() const { return texte_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool retrait_;
    Texte* texte_;
};

// La rangée d'un événement : la pastille de l'auteur, puis sa phrase, la
// ligne de version, le compte, la date, les extraits et la phrase « en plus ».
class LigneDActivite final : public QWidget {
    Q_OBJECT
public:
    explicit LigneDActivite(const EvenementDActivite& evenement, QWidget* parent = nullptr);
    const EvenementDActivite& evenement() const { return evenement_; }
    // Les textes montrés sous la pastille, dans l'ordre.
    QStringList lignes() const;

private:
    EvenementDActivite evenement_;
    QList<Texte*> textes_;
};

// L'onglet « Activité » selon l'état du modèle : attente, échec et
// « Réessayer », fil vide, ou la liste et son bouton des pages plus anciennes.
class OngletActivite final : public QWidget {
    Q_OBJECT
public:
    static inline const QString libelleAttente = QStringLiteral("Chargement de l'activité…");
    static inline const QString libelleVide = QStringLiteral("Aucune activité pour le moment.");
    static inline const QString libellePrecedents = QStringLiteral("Afficher les événements précédents");

    OngletActivite(ActiviteDeNoteModele* modele, std::function<QString()> noteId, std::function<API*()> api,
                   QWidget* parent = nullptr);
    // Ce qui est montré : "attente", "echec", "vide" ou "liste".
    QString montre() const;
    QList<LigneDActivite*> lignes() const;
    BoutonFeuille* boutonReessayer() const { return reessayer_; }
    BoutonFeuille* boutonPrecedents() const { return precedents_; }
    Texte* messageDEchec() const { return echec_; }
    Texte* erreurSuite() const { return erreurSuite_; }

private:
    void suivre();
    QPointer<ActiviteDeNoteModele> modele_;
    std::function<QString()> noteId_;
    std::function<API*()> api_;
    QStackedLayout* pile_;
    QWidget* attente_;
    QWidget* cadreEchec_;
    Texte* echec_;
    BoutonFeuille* reessayer_;
    QWidget* vide_;
    QScrollArea* defilement_;
    QVBoxLayout* liste_;
    Texte* erreurSuite_;
    BoutonFeuille* precedents_;
    // Les rangées gardées par id d'événement, d'une relecture à l'autre.
    QHash<QString, LigneDActivite*> rangees_;
};
