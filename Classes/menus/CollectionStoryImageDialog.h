#pragma once
// A story picture in detail: the picture at half size standing on the panel, its title and
// text, with a share bar whose text follows the picture's stage.
#include <string>

#include "SimpleDialogLayer.h"
#include "StageImage.h"

class CollectionStoryImageDialog : public SimpleDialogLayer {
public:
    static CollectionStoryImageDialog* create(const StageImage& stageImage);

    void addUI() override;
    virtual void addCloseButton();
    // Removes the dialog (no sound).
    virtual void close();
    void addSnsButtonBar();
    // By the picture's stage: "001" and "008" have texts of their own.
    std::string getSnsShareText() const;

protected:
    explicit CollectionStoryImageDialog(const StageImage& stageImage) : SimpleDialogLayer(1), stage_image(stageImage) {
        setName("CollectionStoryImageDialog");
    }

private:
    StageImage stage_image;
};
