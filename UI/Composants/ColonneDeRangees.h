#pragma once
// Une colonne de rangées posées à la main, sans disposition : montrer ou cacher
// des rangées ne relance pas la mise en page des ancêtres rangée par rangée.
// `montrer` pose les rangées montrées en un seul passage et ne demande une
// nouvelle hauteur à la disposition qui la porte qu'une fois, quand elle
// change. Les rangées cachées restent construites : aucune n'est créée ni
// détruite pour un filtre. Un filet d'un point entre deux rangées montrées.

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

// Un passage qui repose les dispositions des ancêtres d'un widget, et s'il
// faut le refaire (une largeur qui change pendant le passage).
struct PassageDesAncetres {
    bool enCours = false;
    bool encore = false;
};

class ColonneDeRangees final : public QWidget {
    Q_OBJECT
public:
    // Repose tout de suite les dispositions des ancêtres de `depuis`, du bas vers le haut.
    static void reposerLesAncetres(QWidget* depuis, PassageDesAncetres& passage);

    explicit ColonneDeRangees(bool filets = true, QWidget* parent = nullptr);

    // Ajoute une rangée à la fin, cachée jusqu'au prochain `montrer`.
    void ajouter(QWidget* rangee);
    // Retire et détruit toutes les rangées.
    void vider();
    // Montre les rangées pour lesquelles `montree` rend vrai, cache les autres.
    void montrer(const std::function<bool(QWidget*)>& montree);
    const QList<QWidget*>& rangees() const { return rangees_; }
    QList<QWidget*> rangeesMontrees() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    struct Place {
        QWidget* rangee;
        bool montree = false;
        // La hauteur retenue à la largeur `largeur` ; -1 : à relire.
        int largeur = -1;
        int hauteur = 0;
    };
    int hauteurDe(Place& p, int largeur) const;
    int hauteurTotale(int largeur) const;
    // Pose les rangées montrées à la largeur courante.
    void poser();
    void reposerLesAncetres();

    QList<QWidget*> rangees_;
    mutable QList<Place> places_;
    bool filets_;
    int hauteurAnnoncee_ = -1;
    PassageDesAncetres passage_;
};
