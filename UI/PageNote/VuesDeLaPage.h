#pragma once
// Les petites vues de la page d'une note : le bouton à pictogramme, la barre
// de la recherche dans la note, le panneau de la synthèse (en lecture), et
// les boutons du partage et des commentaires de la barre.

#include "Core/Apparence/Picto.h"
#include "Core/Modeles/Notes/NoteDetail.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <functional>

class CommentairesDeNoteModele;
class PageNoteModele;
class QLabel;
class QLineEdit;
class VueMarkdown;

// Un pictogramme cliquable, sans fond (le fond léger au survol).
class BoutonPicto final : public QAbstractButton {
    Q_OBJECT
public:
    BoutonPicto(Picto picto, double taille, QString libelle, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    Picto picto() const { return picto_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    Picto picto_;
    double taille_;
    bool survole_ = false;
};

// La recherche dans la note : loupe, champ, compteur, précédent et suivant,
// filet, fermer. Elle lit et écrit l'état de la page.
class BarreDeRechercheDeNote final : public QWidget {
    Q_OBJECT
public:
    static inline const QString invite = QStringLiteral("Rechercher dans la note");

    BarreDeRechercheDeNote(PageNoteModele* modele, QWidget* parent = nullptr);
    // Relit l'état de la page (texte, compteur, flèches).
    void suivre();
    QLineEdit* champ() const { return champ_; }
    QLabel* compteur() const { return compteur_; }
    BoutonPicto* precedent() const { return precedent_; }
    BoutonPicto* suivant() const { return suivant_; }
    BoutonPicto* fermer() const { return fermer_; }

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    QPointer<PageNoteModele> modele_;
    QLineEdit* champ_;
    QLabel* compteur_;
    BoutonPicto* precedent_;
    BoutonPicto* suivant_;
    BoutonPicto* fermer_;
};

// Le panneau de la synthèse d'une note, au plus simple : son texte rendu, ou
// la rédaction en cours.
class PanneauSynthese final : public QWidget {
    Q_OBJECT
public:
    static inline const QString enRedaction = QStringLiteral("Rédaction de la synthèse…");

    explicit PanneauSynthese(QWidget* parent = nullptr);
    void poserNote(const NoteDetail& note);
    const QString& texte() const { return texte_; }

private:
    VueMarkdown* vue_;
    QLabel* attente_;
    QString texte_;
};

// Le bouton du partage de la barre.
class BoutonPartager final : public QWidget {
    Q_OBJECT
public:
    static inline const QString libelle = QStringLiteral("Partager");
    explicit BoutonPartager(std::function<void()> action, QWidget* parent = nullptr);
    QAbstractButton* bouton() const { return bouton_; }

private:
    QAbstractButton* bouton_;
};

// Le bouton des commentaires : il suit le nombre de non lus du modèle.
class BoutonCommentaires final : public QWidget {
    Q_OBJECT
public:
    BoutonCommentaires(CommentairesDeNoteModele* commentaires, std::function<void()> action, QWidget* parent = nullptr);
    // « Commentaires », ou « Commentaires, N non lus ».
    static QString libelleDe(qint64 nonLus);
    BoutonPicto* bouton() const { return bouton_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPointer<CommentairesDeNoteModele> commentaires_;
    BoutonPicto* bouton_;
};
