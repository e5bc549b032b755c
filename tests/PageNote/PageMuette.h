#pragma once
// La page de l'éditeur telle que le transport la voit : visible, prête, muette.

#include "Core/Editeur/PageCollab.h"

class PageMuette final : public PageCollab {
public:
    bool visible() const override { return true; }
    bool prete() const override { return true; }
    std::optional<qint64> cleCollabPosee() const override { return 1; }
    void appeler(const QString&, const QByteArray&, const QString&) override {}
    void acquitterEchec(std::optional<int>, const QString&) override {}
    void reserves(const QList<QPair<QString, QString>>&) override {}
    void purgerLaPage() override {}
};
