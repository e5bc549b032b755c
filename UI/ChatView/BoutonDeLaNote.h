#pragma once
// Le bouton d'une conversation vers sa note : le carnet et le libellé dans une
// capsule (au plus 224 points, coupé au bout), qui ouvre la note.

#include "Core/FilDeDiscussion/LienVersLaNote.h"
#include "UI/Composants/Boutons.h"

#include <functional>

class Texte;

class BoutonDeLaNote final : public BoutonBase {
    Q_OBJECT
public:
    static constexpr int largeurMax = 224;
    BoutonDeLaNote(LienVersLaNote lien, std::function<void(const QString& noteId)> ouvrir, QWidget* parent = nullptr);
    const LienVersLaNote& lien() const { return lien_; }
    QString libelleMontre() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    LienVersLaNote lien_;
};
