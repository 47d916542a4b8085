"""The data files of the pet collection and of the leaderboard nicknames:
  Trelix/Data/collection     {"items": [{"id", "name", "description", "sprite"}, ...]}, ids 1..25 in order
  Trelix/Data/victory-names  {"names": [...]}, distinct nicknames for the invented leaderboard"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import RES  # noqa: E402
from pets import PETS  # noqa: E402

NICKNAMES = [
    "追风少年", "奔跑的小猪", "快乐小羊", "闪电喵喵", "牧场主阿牛", "胡萝卜侠", "草莓牛奶", "棉花糖",
    "小鹿乱撞", "今天也要加油", "星星点灯", "月亮船长", "夏天的风", "橘子汽水", "咕噜咕噜", "团团圆圆",
    "一路向北", "晴天娃娃", "小熊软糖", "汪汪队长", "呆萌兔兔", "秋天的果子", "蜂蜜柚子茶", "豆浆油条",
    "早睡早起", "西瓜太郎", "椰子树下", "彩虹糖", "不吃香菜", "奶茶续命", "柠檬精", "快乐星球",
    "宇宙小可爱", "风一样的人", "小小牧羊人", "桃子味的云", "铲屎官", "喵星来客", "云朵先生", "睡不醒的猫",
    "森林旅人", "摘星星的人", "慢吞吞", "一颗土豆", "开心果", "芝麻汤圆", "小笼包", "爱吃鱼的猫",
    "大白鹅", "鸭鸭冲鸭", "冲鸭小分队", "农场小帮手", "麦田守望者", "蒲公英", "向日葵", "薄荷糖",
    "焦糖布丁", "小确幸", "拾光者", "柚子茶", "花卷", "肉包子", "饭团君", "甜甜圈",
    "跳跳糖", "橙子味", "青团子", "咸鱼翻身", "锦鲤附体", "好运连连", "闯关达人", "解谜高手",
    "步步高升", "眼疾手快", "一马当先", "火眼金睛", "小飞侠", "北极熊", "企鹅宝宝", "萌宠收藏家",
]


def write(rel, data):
    path = os.path.join(RES, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as fh:
        json.dump(data, fh, ensure_ascii=False, indent=1)
        fh.write("\n")


def main():
    assert len(set(NICKNAMES)) == len(NICKNAMES), "nicknames must be distinct"
    items = [{"id": i, "name": p["name"], "description": p["description"], "sprite": f"Trelix/Pets/{i}"}
             for i, p in enumerate(PETS, start=1)]
    write("Trelix/Data/collection.json", {"items": items})
    write("Trelix/Data/victory-names.json", {"names": NICKNAMES})
    print(f"data: {len(items)} pets, {len(NICKNAMES)} nicknames")


if __name__ == "__main__":
    main()
