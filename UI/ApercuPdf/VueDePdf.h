#pragma once
// Un PDF de l'aperçu : ses pages l'une sous l'autre, à la largeur de la vue.
// Un fichier illisible ne donne pas de vue (l'aperçu dit alors qu'il n'en a pas).

#include <QtWidgets/QWidget>

class QPdfDocument;
class QPdfView;

class VueDePdf final : public QWidget {
    Q_OBJECT
public:
    // Absente quand le document ne s'ouvre pas ou n'a aucune page.
    static VueDePdf* ouvrir(const QString& chemin, QWidget* parent = nullptr);
    QPdfDocument* document() const { return document_; }
    QPdfView* vue() const { return vue_; }
    QSize sizeHint() const override { return {620, 520}; }

private:
    explicit VueDePdf(QWidget* parent);
    QPdfDocument* document_;
    QPdfView* vue_;
};
