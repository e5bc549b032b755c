#pragma once
// Les pièces du côté question d'un message : la bulle (ses jetons de citation
// devenus des liens), la ligne d'une question qui attend derrière une réponse
// en cours, et l'avis de limite d'usage sous une réponse.

#include "Core/Modeles/Models/Message.h"
#include "Core/Modeles/VuesServies/ActivityView.h"
#include "UI/DiscussionVue/ReglesDuFil.h"

#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <functional>

class QAbstractButton;
class QPainter;
class Texte;

class BulleQuestion final : public QWidget {
    Q_OBJECT
public:
    BulleQuestion(QString texte, const QList<Citation>& citations, double colonne, QWidget* parent = nullptr);

    // La largeur de la rangée de la question : la bulle en prend au plus 80 % (0 : sans plafond).
    void definirColonne(double colonne);
    const QList<ReglesDuFil::MorceauDeQuestion>& morceaux() const { return morceaux_; }
    // La question brute (jetons compris) au presse-papiers, et le toast qui le dit.
    void copier();
    // Le lien sous ce point de la bulle, s'il y en a un.
    std::optional<QUrl> lienEn(QPointF point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

signals:
    void lienActive(const QUrl& url);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void changeEvent(QEvent*) override;

private:
    // La hauteur des lignes du texte posé dans cette largeur.
    qreal poser(qreal largeur) const;
    qreal largeurIdeale() const;
    // Les hauteurs déjà posées, par largeur, et la largeur idéale : le texte ne
    // change pas, elles valent jusqu'au changement de police.
    mutable QList<std::pair<int, int>> hauteurs_;
    mutable qreal largeurIdeale_ = -1;
    QString texte_;
    QList<ReglesDuFil::MorceauDeQuestion> morceaux_;
    QString brut_;  // le texte montré, les titres à la place des jetons
    double colonne_;
    std::optional<QUrl> presse_;
    void peindreLaForme(QPainter& p);
    // L'image du fond et du contour, et ce pour quoi elle vaut.
    struct Forme {
        QSize taille;
        qreal ratio = 0;
        QColor fond, trait;
        bool operator==(const Forme&) const = default;
    };
    Forme cleDeLaForme_;
    QPixmap forme_;
};

// Les actions sous une question : copier son texte brut, et reprendre le fil
// depuis elle quand l'hôte le permet.
class ActionsDeQuestion final : public QWidget {
    Q_OBJECT
public:
    ActionsDeQuestion(QString texte, std::function<void()> reprendre, QWidget* parent = nullptr);
    QList<QAbstractButton*> boutons() const;
};

// La question en attente : la phrase servie, puis les boutons servis (prendre
// maintenant, retirer), sur une ligne quand elle suffit, sinon l'un sous l'autre.
class AttenteDeQuestion final : public QWidget {
    Q_OBJECT
public:
    AttenteDeQuestion(const MessageEnAttente& attente, bool enVol, std::function<void()> prendre,
                      std::function<void()> retirer, QWidget* parent = nullptr);
    void definirEnVol(bool enVol);
    QList<QAbstractButton*> boutons() const { return boutons_; }
    bool enColonne() const { return colonne_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    int largeurDesBoutons() const;
    void disposer();
    Texte* phrase_;
    QList<QAbstractButton*> boutons_;
    bool colonne_ = false;
};

// L'avis de limite d'usage d'une réponse, avec le bouton de la suite offerte.
// Un avis sans texte (rogné) ne se montre pas : l'hôte ne le construit pas.
class AvisDeLimiteVue final : public QWidget {
    Q_OBJECT
public:
    using Poursuivre = std::function<void(const SuiteDAvis&)>;
    AvisDeLimiteVue(const AvisDeLimite& avis, Poursuivre poursuivre, QWidget* parent = nullptr);
    static bool montre(const AvisDeLimite& avis);
    QAbstractButton* bouton() const { return bouton_; }
    bool enColonne() const { return colonne_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void disposer();
    Texte* phrase_;
    QAbstractButton* bouton_ = nullptr;
    bool colonne_ = false;
};
