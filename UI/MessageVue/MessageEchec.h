#pragma once
// Une ligne d'échec au bout du fil : la croix, puis le texte tel qu'il vient
// (celui du service ou celui du fil), en rouge sur un fond rouge léger aux
// coins de 18 points. Le texte se sélectionne ; la ligne n'a pas d'autre geste.

#include <QtWidgets/QWidget>

class PictoVue;
class QTextEdit;

class MessageEchec final : public QWidget {
    Q_OBJECT
public:
    explicit MessageEchec(const QString& texte, QWidget* parent = nullptr);
    void definirTexte(const QString& texte);
    QString texte() const;
    PictoVue* croix() const { return croix_; }
    QTextEdit* champ() const { return champ_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Marge autour de la rangée, écart entre la croix et le texte, interligne (points).
    static constexpr int marge = 14;
    static constexpr int ecart = 9;
    static constexpr int interligne = 3;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void placer();
    int hauteurDuTexte(int largeur) const;
    PictoVue* croix_;
    QTextEdit* champ_;
};
