#pragma once
// Le composeur d'un fil : les pièces en attente (chacune avec son « ✕ »), le
// champ à pastilles et le bouton d'envoi. Il ne tient aucune donnée de la
// conversation : l'hôte lie le texte du champ à son état, lui donne les
// pièces et l'action d'envoi (appelée sans argument, par Entrée ou le bouton).

#include <QtWidgets/QWidget>

#include <functional>

class ChampCitations;
class PiecesDuComposeur;
class QAbstractButton;
class QHBoxLayout;

class ComposeurDeDiscussion final : public QWidget {
    Q_OBJECT
public:
    ComposeurDeDiscussion(PiecesDuComposeur& pieces, QWidget* parent = nullptr);

    ChampCitations* champ() const { return champ_; }
    QAbstractButton* boutonEnvoyer() const { return envoyer_; }
    QWidget* rangeeDesPieces() const { return rangee_; }
    // Vrai quand l'envoi est pris ; Entrée sans envoi pris va à la ligne.
    void definirEnvoyer(std::function<bool()> envoyer);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refairePieces();
    PiecesDuComposeur& pieces_;
    ChampCitations* champ_;
    QAbstractButton* envoyer_;
    QWidget* rangee_;
    QHBoxLayout* lignePieces_;
    std::function<bool()> action_;
};
