#pragma once
// Le rendu de l'export d'une note : le HTML servi posé dans un document de
// texte hors écran, sans script ni ressource (ni fichier local, ni réseau :
// seules les images "data:" passent) ; son PDF, ou son impression par le
// panneau du système avec les réglages d'impression du programme.

#include "Core/PageNote/ExportNote.h"

#include <QtCore/QPointer>
#include <QtGui/QTextDocument>

#include <memory>

class QWidget;

class DocumentDExport final : public QTextDocument {
    Q_OBJECT
public:
    explicit DocumentDExport(const QString& html, QObject* parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl& nom) override;
};

class RenduQt final : public RenduDeNote {
public:
    // Le panneau d'impression se pose sur la fenêtre de `vue` (aucune : la fenêtre active).
    explicit RenduQt(QWidget* vue = nullptr);
    ~RenduQt() override;
    QCoro::Task<QByteArray> pdf(QString html) override;
    QCoro::Task<> imprimer(QString html) override;
    // Le dernier document rendu, gardé jusqu'au suivant.
    const DocumentDExport* dernier() const { return dernier_.get(); }

private:
    DocumentDExport& poser(const QString& html);
    QPointer<QWidget> vue_;
    std::unique_ptr<DocumentDExport> dernier_;
};
