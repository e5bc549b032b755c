/*
 * Loads a PDF and shows its pages in a scrolling view; the private constructor makes `ouvrir` the
 * way in, so callers get a loaded document or null.
 */
#include "UI/ApercuPdf/VueDePdf.h"

#include <QtPdf/QPdfDocument>
#include <QtPdfWidgets/QPdfView>
#include <QtWidgets/QVBoxLayout>

VueDePdf::VueDePdf(QWidget* parent)
    : QWidget(parent), document_(new QPdfDocument(this)), vue_(new QPdfView(this)) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(vue_);
    vue_->setPageMode(QPdfView::PageMode::MultiPage);
    vue_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    setMinimumHeight(360);
}

VueDePdf* VueDePdf::ouvrir(const QString& chemin, QWidget* parent) {
    auto* v = new VueDePdf(parent);
    // A failed load and a document without pages end the same way, and deleting `v` also frees its
    // child document and view.
    if (v->document_->load(chemin) != QPdfDocument::Error::None || v->document_->pageCount() < 1) {
        delete v;
        return nullptr;
    }
    v->vue_->setDocument(v->document_);
    v->setAccessibleName(QStringLiteral("Document PDF, %1 page(s)").arg(v->document_->pageCount()));
    return v;
}
