#pragma once
// La vue qui rend une réponse en Markdown (cmark-gfm, avec tableaux, texte
// barré, liens nus et cases à cocher) au thème de l'application : une pile
// de blocs (paragraphes, titres, listes, citations, blocs de code et
// tableaux qui défilent en largeur, filets). Les couleurs se résolvent au
// dessin : la vue suit le thème et l'aspect sans être reconstruite.

#include "Core/Apparence/ThemeMarkdown.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QTextDocument>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QTextCursor;
class QVBoxLayout;

// Un bloc de texte mis en forme (document Qt construit pour l'aspect du dessin).
class BlocMarkdown final : public QWidget {
    Q_OBJECT
public:
    using Remplir = std::function<void(QTextCursor&, Aspect)>;
    BlocMarkdown(QString genre, ThemeMarkdown::Bloc style, bool retour, Remplir remplir, QWidget* parent = nullptr);

    const QString& genre() const { return genre_; }
    const ThemeMarkdown::Bloc& style() const { return style_; }
    // Le document pour un aspect (construit au besoin).
    QTextDocument* document(Aspect aspect) const;
    QString texte() const;

    // La part sélectionnée du texte, en positions du document ; vide : aucune.
    void definirSelection(int debut, int fin);
    std::pair<int, int> selection() const { return selection_; }
    // La position du texte sous un point du bloc (la plus proche).
    int positionSous(QPointF point) const;
    int longueur() const;

    bool hasHeightForWidth() const override { return retour_; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void lienActive(const QUrl& url);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QString ancre(QPointF point) const;
    class VueMarkdown* vue() const;
    std::pair<int, int> selection_{0, 0};
    QString genre_;
    ThemeMarkdown::Bloc style_;
    bool retour_;
    Remplir remplir_;
    mutable std::unique_ptr<QTextDocument> doc_;
    mutable std::optional<std::pair<Aspect, int>> cle_;
    // Les hauteurs déjà calculées du document, par largeur de texte (le document ne change plus une fois rempli).
    mutable QList<std::pair<int, int>> hauteurs_;
    void mettreLaLargeur(QTextDocument* d, qreal largeur) const;
};

class VueMarkdown final : public QWidget {
    Q_OBJECT
public:
    explicit VueMarkdown(const QString& markdown = {}, QWidget* parent = nullptr);
    // Garde les blocs du début dont le source n'a pas changé ; refait les autres.
    void definirTexte(const QString& markdown);
    // Une fin de ligne simple du source passe à la ligne (un passage à copier) ;
    // sans, elle fait une espace, comme en Markdown.
    void definirRetoursALaLigne(bool retours);
    // Les blocs du premier niveau, dans l'ordre (pour les tests et l'accessibilité).
    QList<QWidget*> blocs() const;

    // La sélection court d'un bloc de texte à l'autre : à la souris, au clavier
    // (Maj+flèches, Ctrl+A), et Ctrl+C copie son texte brut.
    struct Point {
        int bloc = 0;  // rang parmi textes()
        int position = 0;
        auto operator<=>(const Point&) const = default;
    };
    // Les blocs de texte, dans l'ordre de lecture.
    QList<BlocMarkdown*> textes() const;
    void selectionner(Point ancre, Point fin);
    void toutSelectionner();
    void effacerLaSelection();
    // Le texte brut de la sélection : une ligne par bloc.
    QString texteSelectionne() const;
    void copier() const;

    // Ce que font les blocs sous la souris.
    void presse(BlocMarkdown* bloc, QPointF point, bool etendre);
    bool glisse(QPointF global);

    // La hauteur de ligne par défaut de la police normale à une taille.
    static double hauteurMesuree(double taille);

signals:
    void lienActive(const QUrl& url);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void poserLaSelection();
    std::optional<Point> ancre_;
    std::optional<Point> fin_;
    bool glisse_ = false;

    struct Entree {
        QString source;
        QPointer<QWidget> bloc;  // nul pour un nœud qui ne se montre pas
    };
    QVBoxLayout* pile_;
    QString texte_;
    QList<Entree> entrees_;
    bool retours_ = false;
};
