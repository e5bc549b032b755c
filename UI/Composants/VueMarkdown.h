#pragma once
// La vue qui rend une réponse en Markdown (cmark-gfm, avec tableaux, texte
// barré, liens nus et cases à cocher) au thème de l'application : une pile
// de blocs (paragraphes, titres, listes, citations, blocs de code et
// tableaux qui défilent en largeur, filets). Les couleurs se résolvent au
// dessin : la vue suit le thème et l'aspect sans être reconstruite.

#include "Core/Apparence/ThemeMarkdown.h"

#include <QtCore/QUrl>
#include <QtGui/QTextDocument>
#include <QtWidgets/QWidget>

#include <functional>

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

    bool hasHeightForWidth() const override { return retour_; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void lienActive(const QUrl& url);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QString ancre(QPointF point) const;
    QString genre_;
    ThemeMarkdown::Bloc style_;
    bool retour_;
    Remplir remplir_;
    mutable std::unique_ptr<QTextDocument> doc_;
    mutable std::optional<std::pair<Aspect, int>> cle_;
};

class VueMarkdown final : public QWidget {
    Q_OBJECT
public:
    explicit VueMarkdown(const QString& markdown = {}, QWidget* parent = nullptr);
    void definirTexte(const QString& markdown);
    // Les blocs du premier niveau, dans l'ordre (pour les tests et l'accessibilité).
    QList<QWidget*> blocs() const;

    // La hauteur de ligne par défaut de la police normale à une taille.
    static double hauteurMesuree(double taille);

signals:
    void lienActive(const QUrl& url);

private:
    QVBoxLayout* pile_;
};
