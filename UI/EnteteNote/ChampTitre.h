#pragma once
// Le champ du titre d'une page de note : sans bordure, gras de 22 points, de
// une à quatre lignes. Chaque touche et chaque clic sont des gestes ; Entrée
// et Tab descendent dans le corps, une fin de ligne tapée ou collée joint les
// lignes et rend le focus ; perdre le focus enregistre le titre.

#include <QtCore/QPointer>
#include <QtWidgets/QPlainTextEdit>

class EnteteNoteModele;

class ChampTitre final : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int lignesMax = 4;

    explicit ChampTitre(EnteteNoteModele* entete, QWidget* parent = nullptr);
    // Le texte, l'activité et l'aide tirés du modèle.
    void suivre();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void texteChange();
    int hauteurVoulue() const;

    QPointer<EnteteNoteModele> entete_;
    bool pose_ = false;
};
