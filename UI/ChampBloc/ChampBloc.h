#pragma once
// Le champ de texte d'un bloc : le Markdown du bloc tel quel, habillé de
// formats posés par-dessus (le texte et l'annulation n'y voient rien), sa
// hauteur tenue au texte mis en page, ses modifications et sa sélection
// rendues à l'hôte par liaisons. Entrée et Retour arrière en tête de texte
// reviennent à l'hôte.

#include "Core/Modeles/NotesBlocs/BlocNote.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtWidgets/QTextEdit>

#include <functional>
#include <optional>

class QSyntaxHighlighter;
class QTextDocument;

// Une plage du texte, en unités UTF-16.
struct PlageTexte {
    qsizetype debut = 0;
    qsizetype longueur = 0;
    bool operator==(const PlageTexte&) const = default;
};

// Une encre résolue pour la vue qui la dessine (son aspect).
using Encre = std::function<QColor(const QWidget*)>;

class VueTexteBloc final : public QTextEdit {
    Q_OBJECT
public:
    struct Invite {
        QString texte;
        QFont police;
    };
    explicit VueTexteBloc(QWidget* parent = nullptr);

    std::function<void(qsizetype)> surEntree;
    std::function<bool()> surRetourArriereAuDebut;
    std::optional<Invite> invite;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

class ChampBloc final : public QWidget {
    Q_OBJECT
public:
    struct Liaisons {
        Liaison<QString>* texte = nullptr;
        Liaison<PlageTexte>* selection = nullptr;
        Liaison<std::optional<PlageTexte>>* selectionDemandee = nullptr;
        Liaison<bool>* focus = nullptr;
    };
    struct Rappels {
        std::function<void(qsizetype)> surEntree;
        std::function<bool()> surRetourArriereAuDebut;
        std::function<void(std::optional<QRectF>)> surRectSelection;
    };

    ChampBloc(Liaisons liaisons, QFont police, Encre encre, QString invite, bool lectureSeule, Rappels rappels,
              NatureBloc nature, QWidget* parent = nullptr);

    void definirPolice(const QFont& police);
    void definirEncre(Encre encre);
    void definirInvite(const QString& invite);
    void definirLectureSeule(bool lectureSeule);
    void definirRappels(Rappels rappels);

    // La vue de saisie, créée au premier besoin.
    VueTexteBloc* vue();
    bool enSaisie() const { return vue_ != nullptr; }
    QTextDocument* document() const { return document_; }
    NatureBloc nature() const { return nature_; }
    double hauteur() const { return hauteur_; }
    const QFont& police() const { return police_; }
    QColor encre() const { return encre_(this); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void hauteurChangee(double hauteur);

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void transmettre(QMouseEvent* e);
    void miseAJour();
    void appliquer();
    void consommer();
    void mesurer();
    void texteModifie();
    void selectionModifiee();
    void publierLaGeometrie(PlageTexte plage);
    double hauteurPour(int largeur) const;

    Liaisons liaisons_;
    QFont police_;
    Encre encre_;
    QString invite_;
    bool lectureSeule_;
    Rappels rappels_;
    NatureBloc nature_;
    QTextDocument* document_;
    VueTexteBloc* vue_ = nullptr;
    QSyntaxHighlighter* habillage_;
    std::optional<VueTexteBloc::Invite> invite_pret_;
    QString derniereSignature_;
    bool demandeEnCours_ = false;
    bool applique_ = false;
    double hauteur_ = 24;
};
