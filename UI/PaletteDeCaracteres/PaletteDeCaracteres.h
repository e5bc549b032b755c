#pragma once
// La palette d'émojis et de symboles : une rangée d'onglets, un par groupe
// d'Unicode, puis la grille du groupe montré, qui défile. Au clavier : Tab
// passe des onglets à la grille, les flèches y déplacent la case courante,
// Entrée ou Espace la choisit. Un choix part par `choisi`, tel quel.

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

class QScrollArea;

class GrilleDeCaracteres final : public QWidget {
    Q_OBJECT
public:
    static constexpr int cote = 32;
    explicit GrilleDeCaracteres(QWidget* parent = nullptr);
    void definir(QStringList caracteres);
    const QStringList& caracteres() const { return caracteres_; }
    int colonnes() const;
    int courant() const { return courant_; }
    void definirCourant(int index);
    QRect caseDe(int index) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;

signals:
    void choisi(const QString& caractere);
    void courantChange(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    int indexEn(const QPoint& point) const;
    QStringList caracteres_;
    int courant_ = 0;
    int appuye_ = -1;
};

class OngletDePalette final : public QAbstractButton {
    Q_OBJECT
public:
    OngletDePalette(const QString& nom, const QString& apercu, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {26, 28}; }

protected:
    void paintEvent(QPaintEvent*) override;
};

class PaletteDeCaracteres final : public QWidget {
    Q_OBJECT
public:
    explicit PaletteDeCaracteres(QWidget* parent = nullptr);
    const QList<OngletDePalette*>& onglets() const { return onglets_; }
    GrilleDeCaracteres* grille() const { return grille_; }
    int groupe() const { return groupe_; }
    void choisirGroupe(int groupe);
    // La police des émojis en couleur, à cette taille en pixels.
    static QFont policeDesEmojis(int pixels);

signals:
    void choisi(const QString& caractere);

private:
    QList<OngletDePalette*> onglets_;
    GrilleDeCaracteres* grille_;
    QScrollArea* defilement_;
    int groupe_ = -1;
};
